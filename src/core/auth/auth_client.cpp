/*
 * Talks to the sign-in service's HTTP routes through one blocking helper, send, which every public
 * call uses. A call first builds and checks the route address with endpoint. send then checks the
 * header values, issues a GET or a POST on a fresh network manager, and waits in a local event
 * loop bounded by an overall deadline, a shorter connect deadline and the thread's stop request.
 * Each reply is sorted into cancellation, ServiceUnreachable or Error, and its JSON body is read
 * with json_body, text_member and read_user.
 */
#include "core/auth/auth_client.h"

#include <algorithm>

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "core/error.h"
#include "core/json_limits.h"
#include "core/thread_stop.h"

namespace kestrova {

namespace {

using json = nlohmann::json;

// Longest piece of a service's error text quoted in ours.
constexpr std::size_t MAX_QUOTED_CHARS = 200;

// True for the name localhost in any letter case and for loopback IP literals; any other name
// counts as remote, even one that resolves to this machine.
bool is_loopback(const QUrl& url) {
    const QString host = url.host();
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

// {url}/auth/v1/{route}. Tokens travel in clear over plain HTTP, so HTTP is
// accepted only for a service on this machine.
QUrl endpoint(const std::string& base_url, const QString& route) {
    // StrictMode makes a malformed address invalid instead of repairing it; an address without a
    // host, such as a bare path, is refused as well.
    const QUrl base(QString::fromStdString(base_url), QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty()) {
        throw Error("Invalid sign-in service address: " + base_url);
    }
    const QString scheme = base.scheme().toLower();
    // The HTTP check comes before the scheme check, so a remote http address gets the plain-HTTP
    // message rather than the unsupported-address one.
    if (scheme == QLatin1String("http") && !is_loopback(base)) {
        throw Error("Refusing to send sign-in tokens over plain HTTP to " +
                    base.host().toStdString() + "; use an https:// address.");
    }
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
        throw Error("Unsupported sign-in service address (use https://): " + base_url);
    }
    QUrl url = base;
    QString path = base.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QStringLiteral("/auth/v1/") + route);
    return url;
}

// A token with line breaks or non-ASCII bytes would corrupt the request headers.
void check_header_value(const std::string& value, const char* what) {
    if (value.empty()) throw Error(std::string("The ") + what + " is empty.");
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // The space (0x20) is refused along with control bytes, DEL and every byte above 0x7E.
        if (byte <= 0x20 || byte >= 0x7F) {
            throw Error(std::string("The ") + what + " holds characters that cannot be sent.");
        }
    }
}

struct Reply {
    int status = 0;
    QByteArray body;
};

// The service's own explanation (its JSON error's msg, message or
// error_description), shortened; never the request.
std::string error_text(const Reply& reply) {
    // A body that fails to parse yields a value that is not an object, so only the status is
    // reported.
    const json parsed = parse_json_bounded_or_discarded<json>(reply.body.toStdString());
    std::string message;
    if (parsed.is_object()) {
        // The first key holding a non-empty string wins; for status 400 and {"msg":"bad"} the text
        // is "Sign-in service error (HTTP 400): bad".
        for (const char* key : {"msg", "message", "error_description", "error"}) {
            const auto it = parsed.find(key);
            if (it != parsed.end() && it->is_string() && !it->get<std::string>().empty()) {
                message = it->get<std::string>();
                break;
            }
        }
    }
    // The cut counts bytes, keeping at most MAX_QUOTED_CHARS of them before the ellipsis.
    if (message.size() > MAX_QUOTED_CHARS) message = message.substr(0, MAX_QUOTED_CHARS) + "...";
    std::string text = "Sign-in service error (HTTP " + std::to_string(reply.status) + ")";
    return message.empty() ? text : text + ": " + message;
}

json json_body(const Reply& reply) {
    // A blank body reads as an empty object, so get_user then returns no user rather than
    // throwing.
    if (reply.body.trimmed().isEmpty()) return json::object();
    const json parsed = parse_json_bounded_or_discarded<json>(reply.body.toStdString());
    if (parsed.is_discarded()) throw Error("The sign-in service sent a reply that is not JSON.");
    return parsed;
}

// A missing key, or a value of any other JSON type, reads as an empty string.
std::string text_member(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<AuthUser> read_user(const json& object) {
    if (!object.is_object()) return std::nullopt;
    AuthUser user{text_member(object, "id"), text_member(object, "email")};
    // The email may be empty; only the id decides whether there is a user.
    if (user.id.empty()) return std::nullopt;
    return user;
}

bool is_unavailable(int status) { return status == 502 || status == 503 || status == 504; }

Reply send(const QUrl& url, const std::string& anon_key, const std::string* bearer,
           const QByteArray* post_body, std::chrono::milliseconds timeout,
           bool any_status = false) {
    // The key is checked and the stop request looked at before any network work, so a thread
    // already told to stop never starts a request.
    check_header_value(anon_key, "sign-in service key");
    if (thread_stop_requested()) throw Error(SIGN_IN_CANCELLED_MESSAGE);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Kestrova/" KESTROVA_VERSION));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("apikey", QByteArray::fromStdString(anon_key));
    if (bearer) {
        check_header_value(*bearer, "access token");
        request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + *bearer));
    }
    // A redirect would carry the tokens to wherever it points; the service never redirects.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    QNetworkAccessManager manager;
    // A loopback request bypasses any configured proxy so that it goes straight to this machine.
    if (is_loopback(url)) manager.setProxy(QNetworkProxy::NoProxy);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QTimer connect_deadline;
    connect_deadline.setSingleShot(true);
    bool timed_out = false;
    QNetworkReply* reply = nullptr;
    if (post_body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        reply = manager.post(request, *post_body);
    } else {
        reply = manager.get(request);
    }
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Both timers share give_up: aborting the reply makes it finish, which quits the loop, and
    // timed_out lets the code below tell this case apart from a network error.
    const auto give_up = [&] {
        timed_out = true;
        reply->abort();
    };
    QObject::connect(&deadline, &QTimer::timeout, &loop, give_up);
    // A host that swallows the connection would otherwise hold the caller for the
    // whole request time.
    QObject::connect(&connect_deadline, &QTimer::timeout, &loop, give_up);
    // Once the request has gone out, the connect deadline stops and only the overall one remains;
    // the connect bound is min(timeout, CONNECT_TIMEOUT), so a 2-second timeout gives a 2-second
    // connect bound.
    QObject::connect(reply, &QNetworkReply::requestSent, &connect_deadline, &QTimer::stop);
    // The thread's owner may be asked to stop (the window closing): the request is
    // given up at once rather than holding the owner until the deadline.
    const ThreadStopWatch stop_watch([reply] { reply->abort(); });
    deadline.start(timeout);
    connect_deadline.start(std::min(timeout, AuthClient::CONNECT_TIMEOUT));
    // A reply that has already finished would never emit finished into this loop, so the loop is
    // entered only while the reply is pending.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    connect_deadline.stop();

    // Checked before timed_out, so a stop that aborted the reply reads as a cancellation, not as a
    // timeout or an unreachable service.
    if (stop_watch.stopped()) throw Error(SIGN_IN_CANCELLED_MESSAGE);
    // The address shown in messages drops the user info and the query.
    const QString shown = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    if (timed_out) {
        throw ServiceUnreachable("The sign-in service at " + shown.toStdString() +
                                 " did not answer in time.");
    }
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    // Status 0 means no HTTP answer arrived; a status under 300 with an error means the transfer
    // failed after the headers. Statuses of 300 and above go on to the checks below.
    if (result.status == 0 || (result.status < 300 && reply->error() != QNetworkReply::NoError)) {
        throw ServiceUnreachable("Could not reach the sign-in service at " + shown.toStdString() +
                                 ": " + reply->errorString().toStdString());
    }
    // probe stops here, because any HTTP status shows that something answers.
    if (any_status) return result;
    if (is_unavailable(result.status)) throw ServiceUnreachable(error_text(result));
    if (result.status < 200 || result.status >= 300) throw Error(error_text(result));
    return result;
}

}  // namespace

AuthClient::AuthClient(std::string url, std::string anon_key, std::chrono::milliseconds timeout)
    : url_(std::move(url)), anon_key_(std::move(anon_key)), timeout_(timeout) {}

std::optional<AuthUser> AuthClient::get_user(const std::string& access_token) const {
    // The access token goes as a Bearer header on a GET.
    const Reply reply =
        send(endpoint(url_, QStringLiteral("user")), anon_key_, &access_token, nullptr, timeout_);
    return read_user(json_body(reply));
}

std::optional<AuthSession> AuthClient::refresh_session(const std::string& refresh_token) const {
    if (refresh_token.empty()) throw Error("The refresh token is empty.");
    QUrl url = endpoint(url_, QStringLiteral("token"));
    // The grant type travels in the query and the token only in the JSON body.
    url.setQuery(QStringLiteral("grant_type=refresh_token"));
    const QByteArray body =
        QByteArray::fromStdString(json{{"refresh_token", refresh_token}}.dump());
    const json answer = json_body(send(url, anon_key_, nullptr, &body, timeout_));
    if (!answer.is_object()) return std::nullopt;
    AuthSession session;
    session.access_token = text_member(answer, "access_token");
    session.refresh_token = text_member(answer, "refresh_token");
    // A session needs both tokens; a user that is missing or has no id leaves session.user empty.
    if (session.access_token.empty() || session.refresh_token.empty()) return std::nullopt;
    if (const auto user = answer.find("user"); user != answer.end()) {
        if (auto read = read_user(*user)) session.user = std::move(*read);
    }
    return session;
}

void AuthClient::sign_out(const std::string& access_token) const {
    // A non-null body makes send use POST; the reply's content is ignored, and only failures
    // surface, as exceptions.
    const QByteArray empty("{}");
    send(endpoint(url_, QStringLiteral("logout")), anon_key_, &access_token, &empty, timeout_);
}

void AuthClient::probe() const {
    // No bearer is sent and any_status is set; the wait is the shorter of timeout_ and
    // PROBE_TIMEOUT.
    send(endpoint(url_, QStringLiteral("health")), anon_key_, nullptr, nullptr,
         std::min(timeout_, PROBE_TIMEOUT), true);
}

AuthClient AuthClient::with_timeout(std::chrono::milliseconds timeout) const {
    // The url and key are copied; the original client keeps its own timeout.
    return AuthClient(url_, anon_key_, timeout);
}

}  // namespace kestrova
