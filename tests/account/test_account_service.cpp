// The local account service program, over HTTP: sign-up and sign-in, the token
// routes (lookup, rotation, reuse, sign-out), what it stores, slowed wrong
// passwords, and that the sign-in page hands sessions only to the loopback callback.
#include <httplib.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QFileInfo>
#include <QTest>

#include "account/account_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// A JSON value as the text a test compares: strings bare, others as JSON.
QString text(const nlohmann::json& value) {
    // Lets QCOMPARE treat strings and other values alike, so an expires_in of 3600 becomes the
    // text 3600.
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

// Every text value of the table's rows, joined.
std::string table_text(const QString& db_path, const char* sql) {
    sqlite3* db = nullptr;
    // Opens the service's database read-only, so the query cannot change what the service stored.
    sqlite3_open_v2(db_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string text;
    // A query that fails to prepare gives empty text; each column value, null ones as empty, ends
    // with a newline.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* value = sqlite3_column_text(stmt, i);
                text += value ? reinterpret_cast<const char*>(value) : "";
                text += "\n";
            }
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return text;
}

}  // namespace

class AccountServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One service process serves every test function and data row, so accounts made earlier stay
    // for later ones. Each test function therefore uses its own addresses, and the rows of the
    // form test rely on the account its first row creates.
    void initTestCase() { service_ = std::make_unique<AccountServiceProcess>(); }
    void cleanupTestCase() { service_.reset(); }

    void sign_up_and_password_grant();
    void sign_up_rejections_data();
    void sign_up_rejections();
    void api_key_required();
    void token_lookup_data();
    void token_lookup();
    void refresh_rotates_and_reuse_ends_the_session();
    void sign_out_revokes();
    void stored_forms();
    void wrong_passwords_are_slowed();
    void form_redirects_only_to_the_loopback_callback_data();
    void form_redirects_only_to_the_loopback_callback();
    void state_goes_through_to_the_callback_data();
    void state_goes_through_to_the_callback();

private:
    std::unique_ptr<AccountServiceProcess> service_;
};

void AccountServiceTest::sign_up_and_password_grant() {
    // The address comes back trimmed and lower-cased, and the password grant with that normalised
    // form then finds the same user id.
    const auto session = service_->sign_up("  Mixed@Case.Test ", "long enough");
    QCOMPARE(text(session["user"]["email"]), QString("mixed@case.test"));
    QCOMPARE(text(session["token_type"]), QString("bearer"));
    QCOMPARE(text(session["expires_in"]), QString("3600"));
    const HttpAnswer user = service_->get_user(session["access_token"]);
    QCOMPARE(user.status, 200);
    QCOMPARE(text(user.json()["id"]), text(session["user"]["id"]));

    const HttpAnswer signed_in = service_->post(
        "token?grant_type=password", {{"email", "mixed@case.test"}, {"password", "long enough"}});
    QCOMPARE(signed_in.status, 200);
    QCOMPARE(text(signed_in.json()["user"]["id"]), text(session["user"]["id"]));
    // Each sign-in issues a fresh refresh token, so the two sessions differ.
    QVERIFY(signed_in.json()["refresh_token"] != session["refresh_token"]);
}

void AccountServiceTest::sign_up_rejections_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("short password") << R"({"email":"short@pw.test","password":"1234567"})" << 422;
    QTest::newRow("no at sign") << R"({"email":"nobody","password":"long enough"})" << 422;
    QTest::newRow("markup in email") << R"({"email":"<b>@x.test","password":"long enough"})" << 422;
    QTest::newRow("taken email") << R"({"email":"taken@x.test","password":"long enough"})" << 422;
    QTest::newRow("not json") << "{{{" << 422;
    QTest::newRow("wrong types") << R"({"email":5,"password":[1]})" << 422;
}

void AccountServiceTest::sign_up_rejections() {
    QFETCH(QString, body);
    QFETCH(int, status);
    service_->post("signup", {{"email", "taken@x.test"}, {"password", "long enough"}});
    // A raw client is used because some rows send a body that is not valid JSON, which post's JSON
    // parameter could not carry.
    httplib::Client client("127.0.0.1", service_->port());
    const auto result = client.Post("/auth/v1/signup", {{"apikey", service_->anon_key()}},
                                    body.toStdString(), "application/json");
    QVERIFY(result);
    QCOMPARE(result->status, status);
    // Every rejection must answer with a JSON body that has a msg field.
    QVERIFY(nlohmann::json::parse(result->body).contains("msg"));
}

void AccountServiceTest::api_key_required() {
    const auto session = service_->sign_up("apikey@x.test");
    httplib::Client client("127.0.0.1", service_->port());
    // A missing key, an unrelated one and the right key with one extra character must each give
    // 401, even though the bearer token is valid.
    for (const std::string& key :
         std::vector<std::string>{"", "wrong", service_->anon_key() + "x"}) {
        httplib::Headers headers{
            {"Authorization", "Bearer " + session["access_token"].get<std::string>()}};
        if (!key.empty()) headers.emplace("apikey", key);
        const auto result = client.Get("/auth/v1/user", headers);
        QVERIFY(result);
        QCOMPARE(result->status, 401);
    }
}

void AccountServiceTest::token_lookup_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("expired") << "expired";
    QTest::newRow("signed with another key") << "other key";
    QTest::newRow("payload changed") << "tampered";
    QTest::newRow("not a token") << "garbage";
    QTest::newRow("empty") << "empty";
}

void AccountServiceTest::token_lookup() {
    QFETCH(QString, kind);
    const auto session = service_->sign_up(
        QString(QTest::currentDataTag()).replace(' ', '-').toStdString() + "@lookup.test");
    const long long now = QDateTime::currentSecsSinceEpoch();
    std::string token;
    // Signed with the service's own key but expired a second ago, so only the expiry can cause the
    // refusal.
    if (kind == "expired") token = forged_token(service_->signing_key(), session, now - 1);
    // Signed with a key not read from the service and expiring ten minutes ahead, so the signature
    // is what must be refused.
    if (kind == "other key") token = forged_token(account::SigningKey{1}, session, now + 600);
    if (kind == "tampered") {
        // A later expiry in the payload, the old signature kept.
        const std::string genuine = session["access_token"];
        // The forged header and payload are joined to the genuine token's signature, which no
        // longer matches the changed payload.
        const std::string forged = forged_token(account::SigningKey{}, session, now + 99'999);
        token = forged.substr(0, forged.rfind('.')) + genuine.substr(genuine.rfind('.'));
    }
    if (kind == "garbage") token = "a.b.c";
    // In the empty row the token stays empty: get_user still sends a bare Bearer header, while
    // post sends no Authorization header at all.
    QCOMPARE(service_->get_user(token).status, 401);
    QCOMPARE(service_->post("logout", nlohmann::json::object(), token).status, 401);
    // The genuine token still works.
    QCOMPARE(service_->get_user(session["access_token"]).status, 200);
}

void AccountServiceTest::refresh_rotates_and_reuse_ends_the_session() {
    const auto session = service_->sign_up("rotate@x.test");
    // The refresh token that is replayed after the rotation.
    const std::string first = session["refresh_token"];
    const HttpAnswer rotated =
        service_->post("token?grant_type=refresh_token", {{"refresh_token", first}});
    QCOMPARE(rotated.status, 200);
    const std::string second = rotated.json()["refresh_token"];
    QVERIFY(second != first);
    QCOMPARE(text(rotated.json()["user"]["id"]), text(session["user"]["id"]));
    QCOMPARE(service_->get_user(rotated.json()["access_token"]).status, 200);

    const HttpAnswer reused =
        service_->post("token?grant_type=refresh_token", {{"refresh_token", first}});
    // Replaying the rotated-out token is refused with a specific message.
    QCOMPARE(reused.status, 400);
    QCOMPARE(text(reused.json()["msg"]), QString("Invalid Refresh Token: Already Used"));
    // Someone held a copy: the whole session ends, also for the rightful holder.
    QCOMPARE(service_->post("token?grant_type=refresh_token", {{"refresh_token", second}}).status,
             400);
    // The access token issued by the rotation is revoked as well, not only the refresh tokens.
    QCOMPARE(service_->get_user(rotated.json()["access_token"]).status, 401);
    QCOMPARE(
        service_->post("token?grant_type=refresh_token", {{"refresh_token", "unknown"}}).status,
        400);
    // An unknown grant type is refused with 400 too.
    QCOMPARE(service_->post("token?grant_type=magic", {{"refresh_token", second}}).status, 400);
}

void AccountServiceTest::sign_out_revokes() {
    const auto session = service_->sign_up("logout@x.test");
    // A second session of the same user, opened by password before the sign-out.
    const auto other = service_->post("token?grant_type=password",
                                      {{"email", "logout@x.test"}, {"password", "correct horse"}});
    // Sign-out answers 204, after which both the access token and the refresh token of that
    // session are refused.
    QCOMPARE(service_->post("logout", nlohmann::json::object(), session["access_token"]).status,
             204);
    QCOMPARE(service_->get_user(session["access_token"]).status, 401);
    QCOMPARE(
        service_
            ->post("token?grant_type=refresh_token", {{"refresh_token", session["refresh_token"]}})
            .status,
        400);
    // Another session of the same user is not touched.
    QCOMPARE(service_->get_user(other.json()["access_token"]).status, 200);
}

void AccountServiceTest::stored_forms() {
    const auto session = service_->sign_up("stored@x.test", "my secret words");
    const QString db = service_->data_dir() + "/accounts.db";
    // The joined text must begin with the argon2id prefix, which checks the first row read, and
    // must not contain the plaintext password anywhere.
    const std::string hashes = table_text(db, "SELECT password_hash FROM users");
    QVERIFY(hashes.rfind("$argon2id$", 0) == 0);
    QVERIFY(hashes.find("my secret words") == std::string::npos);
    const std::string tokens = table_text(db, "SELECT token_hash FROM refresh_tokens");
    QVERIFY(!tokens.empty());
    // The raw refresh token the client holds must not appear in the stored token hashes.
    QVERIFY(tokens.find(session["refresh_token"].get<std::string>()) == std::string::npos);
    // Hashes and the signing key sit in a folder only its owner can enter.
    const QFile::Permissions others = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther | QFile::WriteGroup | QFile::WriteOther;
    // Masking with all group and other permissions must leave nothing, for the folder and the key
    // file alike.
    QCOMPARE(QFileInfo(service_->data_dir()).permissions() & others, QFile::Permissions());
    QCOMPARE(QFileInfo(service_->data_dir() + "/signing.key").permissions() & others,
             QFile::Permissions());
}

void AccountServiceTest::wrong_passwords_are_slowed() {
    service_->sign_up("slow@x.test", "right password");
    const auto attempt = [&](const char* password) {
        return service_->post("token?grant_type=password",
                              {{"email", "slow@x.test"}, {"password", password}});
    };
    for (int i = 0; i < 2; ++i) QCOMPARE(attempt("wrong password").status, 400);
    QCOMPARE(attempt("right password").status, 200);  // two misses are forgiven
    for (int i = 0; i < 3; ++i) QCOMPARE(attempt("wrong password").status, 400);
    // Locked for a while: even the right password waits, and says how long.
    const HttpAnswer locked = attempt("right password");
    QCOMPARE(locked.status, 429);
    QVERIFY(locked.json()["msg"].get<std::string>().rfind("Too many attempts.", 0) == 0);
    // The form says the same.
    const HttpAnswer form = http_post_form(
        service_->port(), "/signin", "email=slow%40x.test&password=right+password&action=signin");
    QCOMPARE(form.status, 429);
}

void AccountServiceTest::form_redirects_only_to_the_loopback_callback_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<int>("status");
    // own is a marker the test function replaces with the service's URL as Origin; an empty origin
    // sends no Origin header.
    const QString own = "own";
    QTest::newRow("sign-up") << "/signin"
                             << "email=new%40form.test&password=long+enough&action=signup" << own
                             << 303;
    // Signs in with the account the sign-up row just created, and sends no Origin, which is still
    // accepted.
    QTest::newRow("sign-in") << "/signin"
                             << "email=new%40form.test&password=long+enough&action=signin"
                             << "" << 303;
    // A next pointing to another site does not change where the 303 goes; the test function checks
    // the callback prefix.
    QTest::newRow("next elsewhere ignored")
        << "/signin?next=https://evil.test/steal"
        << "email=new%40form.test&password=long+enough&action=signin" << own << 303;
    QTest::newRow("wrong password")
        << "/signin"
        << "email=new%40form.test&password=wrong+words&action=signin" << own << 401;
    // The right password with a foreign Origin gives 403, so no session is handed out.
    QTest::newRow("another site's form")
        << "/signin"
        << "email=new%40form.test&password=long+enough&action=signin"
        << "https://evil.test" << 403;
    // By this row the address exists, so signing it up again gives 422.
    QTest::newRow("taken on sign-up")
        << "/signin"
        << "email=new%40form.test&password=long+enough&action=signup" << own << 422;
}

void AccountServiceTest::form_redirects_only_to_the_loopback_callback() {
    QFETCH(QString, target);
    QFETCH(QString, form);
    QFETCH(QString, origin);
    QFETCH(int, status);
    const std::string sent_origin = origin == "own" ? service_->url() : origin.toStdString();
    const HttpAnswer answer =
        http_post_form(service_->port(), target.toStdString(), form.toStdString(), sent_origin);
    QCOMPARE(answer.status, status);
    if (status == 303) {
        // The session travels in the fragment after #, carrying the access token, refresh token
        // and user id. The callback's port is set by the service, since this test never sends it.
        const std::string prefix = "http://127.0.0.1:54321/callback#access_token=";
        QVERIFY2(answer.location.rfind(prefix, 0) == 0, answer.location.c_str());
        QVERIFY(answer.location.find("&refresh_token=") != std::string::npos);
        QVERIFY(answer.location.find("&user_id=") != std::string::npos);
    } else {
        // A refused form comes back as the page again, with a form and no redirect.
        QVERIFY(answer.location.empty());
        QVERIFY(answer.body.find("<form") != std::string::npos);
    }
    // Checked on every row: a next that is a path on this host is served, while a scheme-relative
    // next to another host gives 400.
    QCOMPARE(http_get(service_->port(), "/signin?next=/callback").status, 200);
    QCOMPARE(http_get(service_->port(), "/signin?next=//evil.test").status, 400);
}

void AccountServiceTest::state_goes_through_to_the_callback_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("form");  // empty: a GET
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");  // in the Location of a 303, else in the page
    // The hidden field the page must carry when a state value is passed through.
    const QString kept = R"(<input type="hidden" name="state" value="AbC-_09">)";
    QTest::newRow("page keeps it") << "/signin?next=/callback&state=AbC-_09"
                                   << "" << 200 << kept;
    QTest::newRow("page without one")
        << "/signin?next=/callback"
        << "" << 200 << R"(<input type="hidden" name="state" value="">)";
    // A state holding an encoded quote and markup gives 400 instead of being echoed into the page.
    QTest::newRow("page refuses markup") << "/signin?next=/callback&state=%22%3E%3Cscript%3E"
                                         << "" << 400 << "Kestrova application only";
    QTest::newRow("redirect carries it")
        << "/signin"
        << "email=state%40form.test&password=long+enough&action=signup&state=AbC-_09" << 303
        << "&state=AbC-_09";
    // A failed sign-in shows the page again, still holding the state for the next try.
    QTest::newRow("refused form keeps it")
        << "/signin"
        << "email=state%40form.test&password=wrong+words&action=signin&state=AbC-_09" << 401
        << kept;
    // %0D%0A is a carriage return and line feed, which would end the Location header early, so the
    // form gives 400.
    QTest::newRow("form refuses a header break")
        << "/signin"
        << "email=state%40form.test&password=long+enough&action=signin&state=a%0D%0Ab" << 400
        << "Kestrova application only";
}

void AccountServiceTest::state_goes_through_to_the_callback() {
    QFETCH(QString, target);
    QFETCH(QString, form);
    QFETCH(int, status);
    QFETCH(QString, expected);
    // Rows with an empty form use GET; the others post with the service's own URL as Origin, so
    // the origin check passes.
    const HttpAnswer answer = form.isEmpty()
                                  ? http_get(service_->port(), target.toStdString())
                                  : http_post_form(service_->port(), target.toStdString(),
                                                   form.toStdString(), service_->url());
    QCOMPARE(answer.status, status);
    // On a redirect the expected text must be in the Location, otherwise in the body.
    const std::string& where = status == 303 ? answer.location : answer.body;
    QVERIFY2(where.find(expected.toStdString()) != std::string::npos, where.c_str());
    if (status == 303) {
        QVERIFY(answer.location.rfind("http://127.0.0.1:54321/callback#access_token=", 0) == 0);
        // On a redirect the state must also be the last part of the callback fragment.
        QVERIFY(answer.location.ends_with(expected.toStdString()));
    }
}

KESTROVA_TEST(AccountServiceTest);
#include "test_account_service.moc"
