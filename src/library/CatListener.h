// What the category buttons of the library page report.
#pragma once

/** Told by a CatContainer which of its buttons was clicked, on the message thread. */
class CatListener
{
public:
    virtual ~CatListener() = default;

    /** A sound category's button (0..25) was clicked. */
    virtual void categorySelected (int category) = 0;

    /** "LIST ALL" was clicked. */
    virtual void listAllSelected() = 0;
};
