// The one way a user's action that failed is reported: a warning box (through
// MessageBox, themed like every box and answered by tests through its seam) that
// says what did not happen and why, and the same on the diagnostic channel.
// Failures that no action of the user caused (a screen's reload, a frame of the
// camera) go to the diagnostic channel alone: console lines and Qt logging.
#pragma once

#include <QString>
#include <exception>

class QWidget;

namespace kestrova {

inline constexpr const char* ACTION_FAILED_TITLE = "Action Failed";

// `what` is a sentence naming what did not happen ("The subject could not be
// created."); `cause` the error's own text, shown below it.
void tell_action_failed(QWidget* parent, const QString& what, const std::exception& cause);
void tell_action_failed(QWidget* parent, const QString& what, const QString& cause,
                        const QString& title = QString::fromLatin1(ACTION_FAILED_TITLE));

// The same for a failure whose box has a title and text of its own ("Import Failed",
// "SAVE_FAILED"); critical for one that ends what the user was doing.
enum class FailureBox { Warning, Critical };
void tell_failure(QWidget* parent, const QString& title, const QString& text,
                  FailureBox box = FailureBox::Warning);

}  // namespace kestrova
