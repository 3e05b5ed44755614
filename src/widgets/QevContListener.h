// The interface through which a QevCont reports a popup click.
#pragma once

/** Told of a popup click (right button or control key) on a QevCont. */
class QevContListener
{
public:
    virtual ~QevContListener() = default;

    /** code is QevCont::popupClickCode; paramIndex and section are the control's. */
    virtual void qevContEvent (int code, int paramIndex, int section) = 0;
};
