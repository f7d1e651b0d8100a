// The tour's sample library, stored through the real facade: five subjects with
// documents and flashcards, and about eight weeks of study behind them.
#pragma once

namespace kestrova {
class GUIDatabase;
}

namespace kestrova::tour {

// Fills an empty store. Every record is dated by the pinned clock: the library is
// created before the history, each past day runs the daily maintenance, its
// flashcard grades and its sessions, and the last eight days reach the daily XP
// goal so a streak shows. Leaves the clock pinned to today, 17:00, so the screens
// see one stable "today" however long the tour takes. Throws what the facade throws.
void fill_sample_library(GUIDatabase& db);

}  // namespace kestrova::tour
