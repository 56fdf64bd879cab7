#pragma once

#include <QString>

// The progress of a long job (a generation of the site, an export, a conversion, a translation)
// as the user follows it: the current action, a bar and a Cancel button. Jobs below the user
// interface report through it; the user interface shows it in its progress dialog, and tests
// fake it. Between steps the job lets pending events run (the window repaints, Cancel can be
// clicked), then looks at HasCancelled: it stops when it is true (or first asks the user), and
// otherwise resets it and goes on.
class TNKProgress
{
public:
    TNKProgress() = default;
    virtual ~TNKProgress();
    TNKProgress(const TNKProgress &) = delete;
    TNKProgress &operator=(const TNKProgress &) = delete;

    // The current action.
    virtual void SetText(const QString &text) = 0;
    // A bar outside its new range starts again from the minimum.
    virtual void SetRange(int minimum, int maximum) = 0;
    // Moves the bar to the position, kept within its range.
    virtual void SetPosition(int position) = 0;
    // Moves the bar one step further.
    virtual void Step() = 0;
    // The user pressed Cancel since the job last reset it.
    virtual bool HasCancelled() const = 0;
    virtual void ResetCancelled() = 0;
};

// A progress shown nowhere and never cancelled, for jobs run without a dialog.
class TNKSilentProgress : public TNKProgress
{
public:
    void SetText(const QString &) override {}
    void SetRange(int, int) override {}
    void SetPosition(int) override {}
    void Step() override {}
    bool HasCancelled() const override { return false; }
    void ResetCancelled() override {}
};
