#pragma once

// Marks the site model as being changed by a job that lets pending events run meanwhile (a
// progress dialog, a wait for the browser): while one of these lives, whoever would read or
// generate from the model out of an event (the design view's browser asking for its files)
// waits until the job is done. Scopes nest; used on the user-interface thread only.
class TQxModelBusy
{
public:
    TQxModelBusy();
    ~TQxModelBusy();
    TQxModelBusy(const TQxModelBusy &) = delete;
    TQxModelBusy &operator=(const TQxModelBusy &) = delete;

    // Whether a scope is alive.
    static bool Busy();
};
