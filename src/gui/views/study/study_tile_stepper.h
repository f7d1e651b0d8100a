// The stepper and the checks of one study selection tile: the duration, or the text or
// PDF limit, which also take "ALL" for no limit. A tile keeps its last valid value, so
// a typed value a session cannot use is taken back when editing finishes.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace kestrova {

class MissionTile;

struct TileRule {
    int step = 5;
    int lowest = 1;
    int highest = 100;
    bool allows_all = false;  // "ALL" comes after the highest value
    bool thousands = false;   // the value counts thousands and is shown as "{n}K"
};

inline constexpr TileRule DURATION_RULE{5, 5, 120, false, false};
inline constexpr TileRule TEXT_LIMIT_RULE{5, 1, 50, true, true};
inline constexpr TileRule PDF_LIMIT_RULE{5, 1, 100, true, false};

// Typed values above this are refused: nothing larger makes sense for minutes, pages or
// thousands of characters, and the session's arithmetic stays far from overflowing.
inline constexpr int MAX_TILE_NUMBER = 999'999;

// What a tile says: a whole number (of thousands on the text tile), or "ALL".
struct TileReading {
    bool all = false;
    int number = 0;

    friend bool operator==(const TileReading&, const TileReading&) = default;
};

// nullopt for a text a session cannot use: not a whole number (nor "ALL" where the
// tile allows it), below 1, or above MAX_TILE_NUMBER. "20" and "20K" read the same
// on the text tile.
std::optional<TileReading> read_tile_text(const QString& text, const TileRule& rule);

// The reading after one press of minus (direction -1) or plus (+1).
TileReading stepped_reading(const TileReading& current, const TileRule& rule, int direction);

// "ALL", "{n}K" on the text tile, else the number.
QString tile_text(const TileReading& reading, const TileRule& rule);

// Wires a tile's buttons to the stepping rule and checks what the user types.
class StudyTileStepper : public QObject {
    Q_OBJECT
public:
    StudyTileStepper(MissionTile* tile, const TileRule& rule, QObject* parent = nullptr);

    // The tile's value; the last valid one while the editor holds something else.
    TileReading reading() const;

    void step(int direction);
    // Shows `number`, held within the tile's lowest and highest values.
    void set_number(long long number);

private:
    void check_edit();

    MissionTile* tile_;
    TileRule rule_;
    QString last_valid_text_;
    TileReading last_valid_;
};

}  // namespace kestrova
