// Hashes the new administrator password off the interface thread: Argon2id is
// slow on purpose (a few hundred milliseconds), too long to freeze the window for.
#pragma once

#include <QString>
#include <QThread>
#include <string>

namespace kestrova {

class PasswordHashWorker : public QThread {
    Q_OBJECT
public:
    explicit PasswordHashWorker(std::string password, QObject* parent = nullptr);
    ~PasswordHashWorker() override;

Q_SIGNALS:
    // The hash in libsodium's text form.
    void hashed(QString hash);
    void error(QString message);

protected:
    void run() override;

private:
    std::string password_;
};

}  // namespace kestrova
