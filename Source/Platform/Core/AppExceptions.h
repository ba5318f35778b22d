#pragma once

#include <QByteArray>
#include <QCoreApplication>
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

// A request for more memory than the program is willing to give one value.
class EOutOfMemory : public EException {
public:
    EOutOfMemory() : EException(QCoreApplication::translate("EOutOfMemory", "内存不足。")) {}
};

// Files that cannot be opened, read, created or written.
class EFileError : public EException {
    using EException::EException;
};
