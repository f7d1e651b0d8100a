/*
 * Sends one chat-completion request per call and turns every outcome into either the first
 * choice's text or an AiError with a readable message. complete checks the key, the stop request
 * and the address before any network object exists, then posts the JSON body from request_body
 * through a OneShotBody and runs a local event loop until the reply finishes, the deadline fires
 * or the thread is asked to stop. The outcome is then sorted in a fixed order: cancellation,
 * time-out, network failure, HTTP error, and only a 2xx body reaches read_first_choice. Error
 * texts that may quote the server or network layer pass through redact, so the key never appears
 * in them.
 */
#include "core/ai/chat_client.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <charconv>
#include <nlohmann/json.hpp>

#include "core/ai/ai_error.h"
#include "core/ai/one_shot_body.h"
#include "core/ai/unicode_text.h"
#include "core/json_limits.h"
#include "core/thread_stop.h"

namespace kestrova {

namespace {

using json = nlohmann::ordered_json;

// Longest excerpt of an error page quoted in an error text.
constexpr std::size_t MAX_QUOTED_CHARS = 300;

bool is_loopback(const QUrl& url) {
    const QString host = url.host();
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

std::string shown_address(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo).toStdString();
}

// {base}/chat/completions. The key travels in clear over plain HTTP, so HTTP is
// accepted only for a server on this machine.
QUrl endpoint_url(const std::string& base_url) {
    // StrictMode refuses malformed addresses instead of guessing, and an address without a host is
    // refused too, so every later step can rely on a host.
    const QUrl base(QString::fromStdString(base_url), QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty()) {
        throw AiError(AiFailure::NoAnswer, "Invalid OpenAI API address: " + base_url);
    }
    const QString scheme = base.scheme().toLower();
    // The plain-HTTP test runs before the scheme test, so http to a remote host gets its own
    // message; any other scheme, such as ftp, falls through to the next test.
    if (scheme == QLatin1String("http") && !is_loopback(base)) {
        throw AiError(AiFailure::NoAnswer, "Refusing to send the API key over plain HTTP to " +
                                               base.host().toStdString() +
                                               "; use an https:// address.");
    }
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
        throw AiError(AiFailure::NoAnswer,
                      "Unsupported OpenAI API address (use https://): " + shown_address(base));
    }
    QUrl endpoint = base;
    // Trailing slashes are dropped before appending, so ".../v1" and ".../v1/" both give
    // "/v1/chat/completions", and a base with no path gives "/chat/completions"; the rest of the
    // base URL is kept.
    QString path = base.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    endpoint.setPath(path + QStringLiteral("/chat/completions"));
    return endpoint;
}

// A key with line breaks or non-ASCII characters would corrupt the request headers.
void check_key(const std::string& key) {
    // Because complete calls this first, redact never searches for an empty key.
    if (key.empty()) throw AiError(AiFailure::MissingKey, "The OpenAI API key is empty.");
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes up to 0x20 (space and control characters) and from 0x7F up (DEL and every byte of
        // a multibyte UTF-8 character) are refused, leaving printable ASCII only.
        if (byte <= 0x20 || byte >= 0x7F) {
            throw AiError(
                AiFailure::MissingKey,
                "The OpenAI API key contains characters that cannot be sent (spaces, line "
                "breaks or non-ASCII characters).");
        }
    }
}

QByteArray request_body(const ChatRequest& request) {
    json messages = json::array();
    for (const ChatMessage& message : request.messages) {
        messages.push_back({{"role", message.role}, {"content", message.content}});
    }
    json body = {{"model", request.model},
                 {"messages", std::move(messages)},
                 {"temperature", request.temperature}};
    // Messages keep their order and carry only role and content; temperature is always sent,
    // response_format only when asked for.
    if (request.json_object_response) body["response_format"] = {{"type", "json_object"}};
    // Broken UTF-8 in a document becomes U+FFFD instead of failing the request.
    return QByteArray::fromStdString(body.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::string redact(std::string text, const std::string& key) {
    // Each occurrence of the key becomes "***", so an error page or message that echoes the
    // Authorization header cannot show it.
    for (auto pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos)) {
        text.replace(pos, key.size(), "***");
    }
    return text;
}

std::string excerpt(std::string_view text) {
    const std::string_view trimmed = unicode::trim(text);
    // The cut counts characters, not bytes; valid_utf8 then repairs any bytes that are not UTF-8,
    // and "..." marks a page longer than 300 characters.
    const std::size_t cut = unicode::prefix_bytes(trimmed, MAX_QUOTED_CHARS);
    std::string quoted = unicode::valid_utf8(trimmed.substr(0, cut));
    if (cut < trimmed.size()) quoted += "...";
    return quoted;
}

// The service's own explanation: error.message of its JSON error, else the page.
std::string http_error_text(int status, const QByteArray& body, const QString& reason) {
    std::string message;
    // A body that is not JSON parses as discarded and falls to the page excerpt, then to the
    // reason phrase. For example, status 401 with {"error":{"message":"Incorrect key"}} gives
    // "OpenAI API error (HTTP 401): Incorrect key".
    const json parsed = parse_json_bounded_or_discarded(body.toStdString());
    if (parsed.is_object() && parsed.contains("error")) {
        const json& error = parsed["error"];
        if (error.is_object() && error.contains("message") && error["message"].is_string()) {
            message = error["message"].get<std::string>();
        } else if (error.is_string()) {
            message = error.get<std::string>();
        }
    }
    if (message.empty()) message = excerpt(body.toStdString());
    if (message.empty()) message = reason.toStdString();
    return "OpenAI API error (HTTP " + std::to_string(status) + "): " + message;
}

std::string read_first_choice(const QByteArray& body) {
    // Each level of choices[0].message.content is type-checked, so a reply of the wrong shape
    // becomes UnreadableReply instead of a JSON exception; choices after the first are ignored.
    const json reply = parse_json_bounded_or_discarded(body.toStdString());
    if (!reply.is_object())
        throw AiError(AiFailure::UnreadableReply, "The OpenAI API sent a reply that is not JSON.");
    const auto choices = reply.find("choices");
    if (choices == reply.end() || !choices->is_array() || choices->empty()) {
        throw AiError(AiFailure::UnreadableReply, "The OpenAI API reply holds no choices.");
    }
    const json& first = choices->front();
    if (!first.is_object() || !first.contains("message") || !first["message"].is_object() ||
        !first["message"].contains("content") || !first["message"]["content"].is_string()) {
        throw AiError(AiFailure::UnreadableReply, "The OpenAI API reply holds no message text.");
    }
    return first["message"]["content"].get<std::string>();
}

std::string seconds_text(std::chrono::milliseconds timeout) {
    char buffer[32];
    const double seconds = static_cast<double>(timeout.count()) / 1000.0;
    // to_chars writes the shortest form that reads back to the same value, so 120000 ms gives
    // "120" and 1500 ms gives "1.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string openai_base_url() {
    // Surrounding whitespace is dropped; an unset variable or one of only blanks means the public
    // address.
    const QString configured = qEnvironmentVariable("OPENAI_BASE_URL").trimmed();
    return configured.isEmpty() ? std::string(DEFAULT_OPENAI_BASE_URL) : configured.toStdString();
}

ChatClient::ChatClient(std::string api_key, std::string base_url, std::chrono::milliseconds timeout)
    : api_key_(std::move(api_key)), base_url_(std::move(base_url)), timeout_(timeout) {}

std::string ChatClient::complete(const ChatRequest& request) const {
    // These three checks come before any network object, so these failures cost no request.
    check_key(api_key_);
    if (thread_stop_requested()) throw AiError(AiFailure::Cancelled, CANCELLED_MESSAGE);
    const QUrl url = endpoint_url(base_url_);

    QNetworkRequest http_request(url);
    http_request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    http_request.setHeader(QNetworkRequest::UserAgentHeader,
                           QStringLiteral("Kestrova/" KESTROVA_VERSION));
    http_request.setRawHeader("Accept", "application/json");
    http_request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + api_key_));
    // A redirect would carry the key to wherever it points; the service never redirects.
    http_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);

    // Built per call in the calling thread, so the call works on any thread.
    QNetworkAccessManager manager;
    // A server on this machine is contacted directly even when a system proxy is configured.
    if (is_loopback(url)) manager.setProxy(QNetworkProxy::NoProxy);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timed_out = false;

    // Unbuffered and never rewound: one call sends at most one request.
    OneShotBody upload(request_body(request));
    // The length header lets Qt send the sequential body as it reads it; with buffering off Qt
    // keeps no copy from which it could send the body again.
    http_request.setHeader(QNetworkRequest::ContentLengthHeader, upload.size());
    http_request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    QNetworkReply* reply = manager.post(http_request, &upload);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The flag is set before the abort because the abort itself ends the loop through finished,
    // and the flag is what tells a time-out apart from other failures.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timed_out = true;
        reply->abort();
    });
    // The thread's owner may ask it to stop (a window closing): the request is
    // given up at once instead of holding the owner until the deadline.
    const ThreadStopWatch stop_watch([reply] { reply->abort(); });
    deadline.start(timeout_);
    // A reply that has already finished would never emit finished again to quit the loop, so
    // waiting is skipped; user input is held back while waiting.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    // Cancellation is tested first: both aborts also leave a network error, which would otherwise
    // be reported as an unreachable service.
    if (stop_watch.stopped()) throw AiError(AiFailure::Cancelled, CANCELLED_MESSAGE);
    if (timed_out) {
        throw AiError(AiFailure::NoAnswer, "The OpenAI API did not answer within " +
                                               seconds_text(timeout_) + " seconds.");
    }
    // status is 0 when no HTTP response arrived. Under the manual redirect policy a 3xx is not
    // followed and is reported by the HTTP-error branch below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // No status, or a good one whose transfer broke off: the network failed.
    if (status == 0 || (status < 300 && reply->error() != QNetworkReply::NoError)) {
        throw AiError(AiFailure::NoAnswer,
                      redact("Could not reach the OpenAI API at " + shown_address(url) + ": " +
                                 reply->errorString().toStdString(),
                             api_key_));
    }
    // Any status outside 200-299, such as 429 or 500, is reported with the service's own
    // explanation from http_error_text.
    if (status < 200 || status >= 300) {
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw AiError(AiFailure::NoAnswer, redact(http_error_text(status, body, reason), api_key_));
    }
    return read_first_choice(body);
}

}  // namespace kestrova
