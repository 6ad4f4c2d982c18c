#pragma once
// Errors of the data-set layer. The messages keep the platform's own words, since the
// application-wide handler shows them to the user as they are.

#include <QString>
#include <stdexcept>

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

private:
    QString message_;
};

[[noreturn]] inline void DatabaseError(const QString &message) { throw EDatabaseError(message); }

// The silent exception: ends an operation without a message (a handler refusing a new
// record, an error handler answering daAbort).
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort() { throw EAbort(); }
