#pragma once

// Every modal box of the program runs through ExecModal. A test queues the answers of the boxes
// it expects; each answer acts on the open box as a user would (clicks, keys, ticks), so that no
// box blocks a headless run and the box's own handlers decide the result.

#include <functional>

class QDialog;

// Acts on the shown box; it normally ends with a click or a key that closes it.
using TModalAnswer = std::function<void(QDialog &)>;

// Shows the dialog modally and returns its result. With a queued answer the dialog is shown
// without a modal loop, the answer runs on it, and a dialog the answer left open is rejected.
int ExecModal(QDialog &dialog);

// Queues an answer for the next modal box; the one taking a result closes the box with it.
void QueueModalAnswer(TModalAnswer answer);
void QueueModalAnswer(int result);
// The answers not taken yet; ClearModalAnswers drops them.
int PendingModalAnswers();
void ClearModalAnswers();
// While on, a modal box without a queued answer throws std::logic_error instead of waiting for a
// user that a headless test does not have.
void SetModalAnswersRequired(bool required);
