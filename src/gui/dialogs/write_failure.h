// A change the user made that could not be stored: the user is told in the window
// (through the failed-action helper), so nobody believes it was kept.
#pragma once

#include <QString>
#include <exception>

class QWidget;

namespace kestrova {

inline constexpr const char* NOT_SAVED_TITLE = "Not Saved";

// A warning box: "{what} could not be saved." with the cause and the usual way out.
void tell_not_saved(QWidget* parent, const QString& what, const std::exception& error);
void tell_not_saved(QWidget* parent, const QString& what, const QString& cause);

}  // namespace kestrova
