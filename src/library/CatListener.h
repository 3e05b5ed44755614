// What the category buttons of the library page report.
#pragma once

/** Told by a CatContainer which of its buttons was clicked, on the message thread. */
class CatListener
{
public:
    virtual ~CatListener() = default;

    /** 0..25: a sound category; 26: "LIST ALL". */
    virtual void categorySelected (int index) = 0;
};
