#pragma once

#include <QByteArray>
#include <QString>

// A command a later start of the program hands to the running one (notelark --append and the
// like), and its answer, as lines on the single-instance socket:
//
//   command VERB        VERB: append, new-page or show
//   title BASE64        the page's title in UTF-8; none for the selected page
//   text BASE64         the text in UTF-8, in as many lines as it takes (each a piece)
//   end
//
// answered by "ok" or "error BASE64" (the message in UTF-8). Base64 keeps line feeds and any
// other byte of the text out of the framing.
struct TRemoteCommand {
    enum TVerb { Append, NewPage, Show };
    TVerb Verb = Append;
    bool HasTitle = false;
    QString Title;
    QString Text;
};

// Most bytes of UTF-8 text one command may carry: far beyond any note, and a bound on what a
// peer can make the program hold.
constexpr qsizetype MaxRemoteTextBytes = 64 * 1024 * 1024;

// The lines of Command, ready to send.
QByteArray EncodeRemoteCommand(const TRemoteCommand& Command);
// The first line of a command, by which a reader is started.
bool IsRemoteCommandStart(const QByteArray& Line);

// Builds a command from its lines, checking each: an unknown line, bad base64, text beyond
// MaxRemoteTextBytes or a second title makes the command malformed, and it is never run.
class TRemoteCommandReader {
public:
    enum TState { Reading, Complete, Malformed };
    // Takes the next line (with its line feed); the first one is the "command" line.
    TState Feed(const QByteArray& Line);
    TState State() const { return FState; }
    // The command once Complete.
    TRemoteCommand Command() const;

private:
    TState FState = Reading;
    bool FStarted = false;
    TRemoteCommand FCommand;
    QByteArray FTitle;
    QByteArray FText;

    TState Take(const QByteArray& Line);
};

// "ok" for an empty Error, else the error line.
QByteArray EncodeRemoteReply(const QString& Error);
// The error an answer line carries (empty for "ok"); false for a line that is no answer.
bool DecodeRemoteReply(const QByteArray& Line, QString& Error);
