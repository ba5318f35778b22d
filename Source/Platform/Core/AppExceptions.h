#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The program's errors. Every error carries a message that is ready to show to the user;
// the application's last-resort handler shows Message() and lets the program go on.
class EException : public std::exception {
public:
    explicit EException(QString Msg) : FMessage(std::move(Msg)), FUtf8(FMessage.toUtf8()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Lists and collections: an index outside the list, a move that cannot be made.
class EListError : public EException {
    using EException::EException;
};

// A text that does not convert to the number asked for.
class EConvertError : public EException {
    using EException::EException;
};

// Integer arithmetic (a remainder by zero).
class EIntError : public EException {
    using EException::EException;
};
class EDivByZero : public EIntError {
public:
    EDivByZero() : EIntError(QStringLiteral("整数除以零。")) {}
};

// Floating point arithmetic, detected explicitly rather than by processor traps.
class EMathError : public EException {
    using EException::EException;
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError(QStringLiteral("浮点数除以零。")) {}
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError(QStringLiteral("无效的浮点运算。")) {}
};
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError(QStringLiteral("浮点运算溢出。")) {}
};

// A request for more memory than the program is willing to give one value.
class EOutOfMemory : public EException {
public:
    EOutOfMemory() : EException(QStringLiteral("内存不足。")) {}
};

// Files that cannot be opened, read, created or written.
class EFileError : public EException {
    using EException::EException;
};
