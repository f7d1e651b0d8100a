/*
 * Maps a subject name, and then a topic name within that subject, to the ids used for filtering. A
 * lookup that finds nothing leaves its id empty, and without a subject the topic name is never
 * looked up.
 */
#include "gui/db/name_resolution.h"

#include "core/database/database.h"

namespace kestrova {

CardSelection resolve_card_selection(Database& db, const std::optional<std::string>& subject_name,
                                     const std::optional<std::string>& topic_name) {
    CardSelection selection;
    if (!subject_name) return selection;
    const std::optional<Subject> subject = db.get_subject_by_name(*subject_name);
    if (!subject) return selection;
    selection.subject_id = subject->id;
    if (topic_name) {
        if (const std::optional<Topic> topic = db.get_topic_by_name(subject->id, *topic_name)) {
            selection.topic_id = topic->id;
        }
    }
    return selection;
}

}  // namespace kestrova
