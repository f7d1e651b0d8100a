/*
 * Parses, steps and prints the values of the study tiles, then binds one tile's minus, plus and
 * editor to those rules. The three free functions are pure: read_tile_text turns text into a
 * reading or refuses it, stepped_reading moves a reading by one press, and tile_text turns a
 * reading back into text. StudyTileStepper keeps the last valid reading together with its text,
 * renews both on each step, set_number or accepted edit, and writes the stored text back when an
 * edit is refused.
 */
#include "gui/views/study/study_tile_stepper.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "gui/kit/widgets/mission_tile.h"

namespace kestrova {

namespace {

const QString ALL = QStringLiteral("ALL");

}  // namespace

std::optional<TileReading> read_tile_text(const QString& text, const TileRule& rule) {
    QString value = text.trimmed().toUpper();
    if (rule.allows_all && value == ALL) return TileReading{true, 0};
    // On the text tile "20K" loses its K and reads as 20, while "20KK" keeps one K and then fails
    // the digit check.
    if (rule.thousands && value.endsWith(QLatin1Char('K'))) value.chop(1);
    // Six characters is the width of MAX_TILE_NUMBER, so toInt never sees a number it could
    // overflow on.
    if (value.isEmpty() || value.size() > 6) return std::nullopt;
    if (!std::all_of(value.begin(), value.end(),
                     [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); })) {
        return std::nullopt;
    }
    const int number = value.toInt();
    if (number < 1 || number > MAX_TILE_NUMBER) return std::nullopt;
    return TileReading{false, number};
}

TileReading stepped_reading(const TileReading& current, const TileRule& rule, int direction) {
    if (current.all) return direction < 0 ? TileReading{false, rule.highest} : current;
    // Plus at or above the top goes to ALL where the tile allows it, else holds at the highest:
    // the PDF tile at 100 goes to ALL, the duration at 120 stays at 120.
    if (direction > 0 && current.number >= rule.highest) {
        return rule.allows_all ? TileReading{true, 0} : TileReading{false, rule.highest};
    }
    const int next = current.number + (direction > 0 ? rule.step : -rule.step);
    // A typed value outside the range is pulled back in: minus on a typed 500 on the PDF tile
    // gives clamp(495, 1, 100) = 100, and minus on a duration of 5 gives clamp(0, 5, 120) = 5.
    return TileReading{false, std::clamp(next, rule.lowest, rule.highest)};
}

QString tile_text(const TileReading& reading, const TileRule& rule) {
    if (reading.all) return ALL;
    const QString number = QString::number(reading.number);
    return rule.thousands ? number + QLatin1Char('K') : number;
}

StudyTileStepper::StudyTileStepper(MissionTile* tile, const TileRule& rule, QObject* parent)
    : QObject(parent), tile_(tile), rule_(rule), last_valid_text_(tile->value()) {
    // A tile text that does not parse starts the stepper at the rule's lowest number, while the
    // tile keeps showing that text.
    last_valid_ = read_tile_text(last_valid_text_, rule_).value_or(TileReading{false, rule.lowest});
    connect(tile_->minus_btn(), &QPushButton::clicked, this, [this] { step(-1); });
    connect(tile_->plus_btn(), &QPushButton::clicked, this, [this] { step(+1); });
    // The tile tidies the text on the same signal first ("12k chars" -> "12").
    connect(tile_->val_edit(), &QLineEdit::editingFinished, this, &StudyTileStepper::check_edit);
}

TileReading StudyTileStepper::reading() const {
    // Text still being typed that does not parse yields the last valid reading, so a step starts
    // from a usable value.
    return read_tile_text(tile_->value(), rule_).value_or(last_valid_);
}

void StudyTileStepper::step(int direction) {
    last_valid_ = stepped_reading(reading(), rule_, direction);
    last_valid_text_ = tile_text(last_valid_, rule_);
    tile_->set_value(last_valid_text_);
}

void StudyTileStepper::set_number(long long number) {
    // Clamping before the cast keeps a large long long from wrapping into a negative int.
    last_valid_ = TileReading{
        false, static_cast<int>(std::clamp<long long>(number, rule_.lowest, rule_.highest))};
    last_valid_text_ = tile_text(last_valid_, rule_);
    tile_->set_value(last_valid_text_);
}

void StudyTileStepper::check_edit() {
    if (const std::optional<TileReading> typed = read_tile_text(tile_->value(), rule_)) {
        last_valid_ = *typed;
        // The text is kept as the tile shows it rather than reformatted, so a refused later edit
        // restores exactly this.
        last_valid_text_ = tile_->value();
    } else {
        tile_->set_value(last_valid_text_);
    }
}

}  // namespace kestrova
