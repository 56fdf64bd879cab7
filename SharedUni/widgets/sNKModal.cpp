/*
 * Runs modal dialogs either for real or from a queue of prepared answers. ExecModal takes the
 * oldest answer, shows the dialog without a modal loop and lets the answer act on it; with an
 * empty queue it calls exec, or throws when answers are required. The queue and the flag are
 * shared by the whole process.
 */
#include "SharedUni/widgets/sNKModal.h"

#include <QCoreApplication>
#include <QDialog>

#include <deque>
#include <stdexcept>

namespace {
std::deque<TModalAnswer> &Answers()
{
    static std::deque<TModalAnswer> answers;
    return answers;
}
bool GAnswersRequired = false;
} // namespace

int ExecModal(QDialog &dialog)
{
    if (Answers().empty()) {
        if (GAnswersRequired)
            throw std::logic_error("A modal box opened without a queued answer: " +
                                   dialog.windowTitle().toStdString());
        return dialog.exec();
    }
    // Taken off the queue before it runs, so that a further box opened by this answer gets the
    // next one.
    const TModalAnswer answer = std::move(Answers().front());
    Answers().pop_front();
    dialog.setResult(0);
    dialog.show();
    QCoreApplication::processEvents();
    answer(dialog);
    QCoreApplication::processEvents();
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

void QueueModalAnswer(TModalAnswer answer)
{
    Answers().push_back(std::move(answer));
}

void QueueModalAnswer(int result)
{
    QueueModalAnswer([result](QDialog &dialog) { dialog.done(result); });
}

int PendingModalAnswers()
{
    return static_cast<int>(Answers().size());
}

void ClearModalAnswers()
{
    Answers().clear();
}

void SetModalAnswersRequired(bool required)
{
    GAnswersRequired = required;
}
