// What a write to the store changed, told to the screens on the interface thread,
// so that each reloads only when something it shows has changed.
#pragma once

#include <QFlags>
#include <QObject>

namespace kestrova {

enum class DataChange : unsigned {
    Subjects = 1U << 0,  // subjects and topics, their names and counts
    Cards = 1U << 1,     // cards and documents, their schedules and study counts
    Sessions = 1U << 2,  // study sessions and what they recorded
    Progress = 1U << 3,  // XP, streak, missions and question history
};
Q_DECLARE_FLAGS(DataChanges, DataChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(DataChanges)

inline constexpr DataChanges ALL_DATA_CHANGES = DataChanges(DataChange::Subjects) |
                                                DataChange::Cards | DataChange::Sessions |
                                                DataChange::Progress;

class StoreChanges : public QObject {
    Q_OBJECT
public:
    // Emits `changed` on this object's thread (the interface thread): at once when
    // called there, queued from any other thread.
    void tell(DataChanges what);

Q_SIGNALS:
    void changed(kestrova::DataChanges what);
};

}  // namespace kestrova

Q_DECLARE_METATYPE(kestrova::DataChanges)
