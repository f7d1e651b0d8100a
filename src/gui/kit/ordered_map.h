// A small insertion-ordered mapping keyed by text: the theme table, the palettes and
// the icon table keep the order in which they were written (the settings list shows
// the themes in that order) and are looked up by name.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kestrova {

template <typename V>
class OrderedMap {
public:
    using Entry = std::pair<QString, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const auto& [key, value] : entries) set(key, value);
    }

    bool contains(const QString& key) const { return find(key) != nullptr; }

    // The value, or nullptr when the key is absent.
    const V* find(const QString& key) const {
        for (const auto& entry : entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }

    // The value; throws std::out_of_range when the key is absent.
    const V& at(const QString& key) const {
        if (const V* value = find(key)) return *value;
        throw std::out_of_range("no entry named " + key.toStdString());
    }

    // The value, or an empty value when the key is absent.
    const V& operator[](const QString& key) const {
        static const V empty{};
        const V* value = find(key);
        return value ? *value : empty;
    }

    V value(const QString& key, const V& fallback) const {
        const V* found = find(key);
        return found ? *found : fallback;
    }

    // Replaces the value of an existing key in place, or appends a new entry.
    void set(const QString& key, const V& value) {
        for (auto& entry : entries_) {
            if (entry.first == key) {
                entry.second = value;
                return;
            }
        }
        entries_.emplace_back(key, value);
    }

    QStringList keys() const {
        QStringList result;
        for (const auto& entry : entries_) result << entry.first;
        return result;
    }

    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace kestrova
