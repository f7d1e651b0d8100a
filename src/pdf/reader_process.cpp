/*
 * Runs the reader program from the executable's directory on a PDF: the bytes go to its standard
 * input, and its standard output is the JSON answer that decode_first_pages reads. While writing
 * and while waiting for the reader to end, the caller's stop flag and the elapsed time are checked
 * every POLL_MS. Either one ends the wait with an exception, on which ProcessEnd kills the reader.
 */
#include "pdf/reader_process.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/error.h"
#include "core/paths.h"
#include "pdf/document.h"

namespace kestrova::pdf {

namespace {

// How often the waiting side looks at the stop flag and the clock: Cancel ends
// the reader well within a second.
constexpr int POLL_MS = 50;

// Ends the reader on every way out, so no reader outlives its reading.
struct ProcessEnd {
    // Kills a reader that is still running and waits with no time limit for it to end before
    // deleting its QProcess.
    void operator()(QProcess* process) const {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(-1);
        }
        delete process;
    }
};

}  // namespace

std::filesystem::path reader_program() {
#ifdef _WIN32
    return executable_dir() / (std::string(READER_PROGRAM_NAME) + ".exe");
#else
    return executable_dir() / READER_PROGRAM_NAME;
#endif
}

FirstPages read_first_pages_apart(const QByteArray& bytes, int pages, const std::atomic<bool>& stop,
                                  const ReaderBounds& bounds) {
    const std::filesystem::path program = reader_program();
    if (!std::filesystem::exists(program)) {
        throw Error("The PDF reader " + program.string() + " is missing; reinstall the program");
    }
    // Owned through ProcessEnd, so an exception thrown by check_bounds or by a failed start ends
    // the reader.
    const std::unique_ptr<QProcess, ProcessEnd> process(new QProcess);
    process->setProgram(QString::fromStdString(program.string()));
    process->setArguments({QStringLiteral("--first-pages"), QString::number(pages),
                           QStringLiteral("--max-memory"),
                           QString::number(static_cast<qulonglong>(bounds.memory_bytes))});
    // Its diagnostics are MuPDF's and go nowhere; the answer is the whole output.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardErrorFile(QProcess::nullDevice());
    // Started before the reader, so its start-up time counts against bounds.time.
    QElapsedTimer clock;
    clock.start();
    process->start(QIODevice::ReadWrite);
    if (!process->waitForStarted(-1)) {
        throw Error("The PDF reader could not be started: " + process->errorString().toStdString());
    }
    // Stop is checked first; past the time bound the reading is refused as PageTooLarge, e.g. a
    // bound of 5000 ms reads "more than 5 s".
    const auto check_bounds = [&] {
        if (stop.load()) throw Stopped("Reading the PDF was stopped");
        if (clock.elapsed() > bounds.time.count()) {
            throw PageTooLarge("The PDF takes more than " +
                               QString::number(double(bounds.time.count()) / 1000).toStdString() +
                               " s to read and was stopped");
        }
    };
    process->write(bytes);
    // Also ends when the reader exits before taking all the bytes.
    while (process->bytesToWrite() > 0 && process->state() == QProcess::Running) {
        check_bounds();
        process->waitForBytesWritten(POLL_MS);
    }
    process->closeWriteChannel();
    while (process->state() != QProcess::NotRunning) {
        check_bounds();
        process->waitForFinished(POLL_MS);
    }
    const QByteArray answer = process->readAllStandardOutput();
    // A reader that ends normally with an encoded failure is decoded below, so its error is thrown
    // again as its own kind.
    if (process->exitStatus() != QProcess::NormalExit || answer.isEmpty()) {
        throw Error("The PDF reader ended without an answer (exit code " +
                    std::to_string(process->exitCode()) + ")");
    }
    return decode_first_pages(answer);
}

}  // namespace kestrova::pdf
