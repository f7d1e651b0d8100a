/*
 * A read-only QIODevice over a fixed byte array whose read position only moves forward.
 */
#include "core/ai/one_shot_body.h"

#include <algorithm>
#include <cstring>

namespace kestrova {

OneShotBody::OneShotBody(QByteArray bytes, QObject* parent)
    : QIODevice(parent), bytes_(std::move(bytes)) {
    open(QIODevice::ReadOnly);
}

qint64 OneShotBody::bytesAvailable() const {
    // Unread bytes of the array plus whatever QIODevice has already buffered but not yet handed
    // out.
    return bytes_.size() - position_ + QIODevice::bytesAvailable();
}

qint64 OneShotBody::readData(char* data, qint64 max_size) {
    const qint64 count = std::min(max_size, bytes_.size() - position_);
    // -1 tells QIODevice the data has ended; since position_ never goes back, a second pass over
    // the body gets nothing.
    if (count <= 0) return -1;
    std::memcpy(data, bytes_.constData() + position_, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

}  // namespace kestrova
