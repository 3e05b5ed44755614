// The interface through which a QevCont reports a popup click.
#pragma once

/** Told of a popup click (right button or control key) on a QevCont. */
class QevContListener
{
public:
    virtual ~QevContListener() = default;

    /** A popup click on the control of parameter paramIndex in section (the control's own). */
    virtual void popupClicked (int paramIndex, int section) = 0;
};
