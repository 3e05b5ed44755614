#include "widgets/QevResor.h"

#include "resources/EmbeddedImages.h"

QevResor::QevResor()
    : whiteKeyUp (EmbeddedImages::get ("WhiteKeyUp")),
      whiteKeyDown (EmbeddedImages::get ("WhiteKeyDown")),
      blackKeyUp (EmbeddedImages::get ("BlackKeyUp")),
      blackKeyDown (EmbeddedImages::get ("BlackKeyDown"))
{
}
