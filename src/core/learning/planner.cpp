// The exam planner: learn every topic once, then review it 2, 3, 5 and 7 days later.
#include <algorithm>
#include <map>

#include "core/clock.h"
#include "core/error.h"
#include "core/learning/calendar_days.h"
#include "core/learning/scheduler.h"

namespace kestrova {
namespace {

// Offsets count from the learning day, not from the previous review: a topic learnt on day 0 is
// reviewed on days 2, 3, 5 and 7.
constexpr int REVIEW_OFFSETS[] = {2, 3, 5, 7};
// The last week before the exam is kept for reviews: no topic is first learnt then.
constexpr long REVIEW_WEEK = 7;

}  // namespace

std::vector<PlannerEntry> calculate_study_schedule(const std::string& exam_date,
                                                   const std::vector<PlannerTopic>& topics,
                                                   double hours_per_day, int session_minutes) {
    using std::chrono::days;
    const auto today = calendar_days::parse(clock::today());
    const auto exam = calendar_days::parse(exam_date);
    const long days_left = (exam - today).count();
    // An exam today or earlier, or no topics, gives an empty plan before session_minutes is
    // checked.
    if (days_left <= 0 || topics.empty()) return {};
    if (session_minutes <= 0) throw Error("Session length must be at least one minute");

    // Truncated: 2 hours of 30-minute sessions allow 4 reviews a day; less than one session's time
    // gives 0, and then no review fits.
    const long daily_review_cap = static_cast<long>(hours_per_day * 60.0 / session_minutes);

    std::vector<PlannerTopic> ordered = topics;
    // Higher priority first, with a missing one counting as 0; equal ones keep their input order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const PlannerTopic& a, const PlannerTopic& b) {
                         return a.priority.value_or(0.0) > b.priority.value_or(0.0);
                     });

    const long learning_days = std::max(1L, days_left - REVIEW_WEEK);
    // Integer division: 10 topics with 10 days left give 3 learning days and 3 topics per day, so
    // days 0, 1 and 2 take three topics each and day 3 takes the last.
    const long topics_per_day = std::max(1L, static_cast<long>(ordered.size()) / learning_days);

    std::vector<PlannerEntry> plan;
    std::map<std::chrono::sys_days, long> reviews_on;
    long day_counter = 0;
    long handled = 0;
    for (const PlannerTopic& topic : ordered) {
        const std::string name = topic.name ? *topic.name : "Topic " + std::to_string(topic.id);
        // Clamped into 0 to days_left minus 7: with 5 days left, every topic is learnt today.
        const long learning_day = std::max(0L, std::min(day_counter, days_left - REVIEW_WEEK));
        const auto learnt_on = today + days(learning_day);
        plan.push_back(
            {topic.id, name, calendar_days::format(learnt_on), "initial", session_minutes});

        for (const int offset : REVIEW_OFFSETS) {
            const auto review_on = learnt_on + days(offset);
            // A review that does not fit is dropped, not moved to another day.
            if (review_on > exam || reviews_on[review_on] >= daily_review_cap) continue;
            plan.push_back(
                {topic.id, name, calendar_days::format(review_on), "review", session_minutes});
            ++reviews_on[review_on];
        }

        ++handled;
        if (handled % topics_per_day == 0) ++day_counter;
    }

    // Dates compare as text, which matches calendar order for fixed-width YYYY-MM-DD.
    std::stable_sort(plan.begin(), plan.end(), [](const PlannerEntry& a, const PlannerEntry& b) {
        if (a.scheduled_date != b.scheduled_date) return a.scheduled_date < b.scheduled_date;
        return a.topic_name < b.topic_name;
    });
    return plan;
}

}  // namespace kestrova
