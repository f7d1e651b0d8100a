// A request body that can be read once and never rewound. Qt's HTTP layer sends a
// request again when the connection closes before an answer, by rewinding its
// body; a chat completion is not idempotent (each one costs the user), so its body
// refuses that and the drop is reported as an error instead.
#pragma once

#include <QByteArray>
#include <QIODevice>

namespace kestrova {

class OneShotBody : public QIODevice {
    Q_OBJECT

public:
    explicit OneShotBody(QByteArray bytes, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override;
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char* data, qint64 max_size) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 position_ = 0;
};

}  // namespace kestrova
