/*
 * Turns a command into text lines and back, and does the same for the one-line reply. The encoder
 * writes the verb, an optional title, the text in pieces and an end line. The reader is fed these
 * lines one at a time and moves from Reading to Complete or Malformed, after which further lines
 * change nothing. Title and text gather as raw bytes and become strings only when the command is
 * asked for.
 */
#include "Platform/Core/RemoteCommand.h"

#include <QList>

#include <array>
#include <utility>

namespace {

// A piece of text per line, well below the line length the socket server accepts.
constexpr qsizetype TextPieceBytes = 32 * 1024;

constexpr std::array<std::pair<TRemoteCommand::TVerb, const char*>, 3> Verbs{{
    {TRemoteCommand::Append, "append"},
    {TRemoteCommand::NewPage, "new-page"},
    {TRemoteCommand::Show, "show"},
}};

const QByteArray CommandKey = "command ";
const QByteArray TitleKey = "title ";
const QByteArray TextKey = "text ";
const QByteArray EndLine = "end\n";
const QByteArray OkLine = "ok\n";
const QByteArray ErrorKey = "error ";

QByteArray Line(const QByteArray& Key, const QByteArray& Value) {
    return Key + Value + '\n';
}

// The base64 value after Key on Line, or false when it is not strict base64.
bool ValueOf(const QByteArray& Line, const QByteArray& Key, QByteArray& Value) {
    // Cuts the key in front and the line feed behind: for "text QQ==\n", 10 - 5 - 1 leaves the 4
    // characters "QQ==". Callers check both ends first, since the length is worked out from them
    // unseen.
    const QByteArray Encoded = Line.sliced(Key.size(), Line.size() - Key.size() - 1);
    auto Decoded = QByteArray::fromBase64Encoding(Encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!Decoded)
        return false;
    Value = std::move(*Decoded);
    return true;
}

bool VerbOf(const QByteArray& Name, TRemoteCommand::TVerb& Verb) {
    for (const auto& [Value, Text] : Verbs)
        if (Name == Text) {
            Verb = Value;
            return true;
        }
    return false;
}

} // namespace

QByteArray EncodeRemoteCommand(const TRemoteCommand& Command) {
    QByteArray Bytes;
    for (const auto& [Value, Text] : Verbs)
        if (Value == Command.Verb)
            Bytes = Line(CommandKey, Text);
    if (Command.HasTitle)
        Bytes += Line(TitleKey, Command.Title.toUtf8().toBase64());
    const QByteArray Text = Command.Text.toUtf8();
    // Base64 makes 4 characters of every 3 bytes, so a full piece of 32768 bytes becomes 43692
    // characters, under the socket server's 65536. Empty text yields no text line.
    for (qsizetype At = 0; At < Text.size(); At += TextPieceBytes)
        Bytes += Line(TextKey, Text.mid(At, TextPieceBytes).toBase64());
    return Bytes + EndLine;
}

bool IsRemoteCommandStart(const QByteArray& Line) {
    return Line.startsWith(CommandKey);
}

TRemoteCommandReader::TState TRemoteCommandReader::Feed(const QByteArray& Line) {
    if (FState == Reading)
        FState = Line.endsWith('\n') ? Take(Line) : Malformed;
    return FState;
}

TRemoteCommandReader::TState TRemoteCommandReader::Take(const QByteArray& Line) {
    if (!FStarted) {
        FStarted = true;
        const bool Known = IsRemoteCommandStart(Line) &&
                           VerbOf(Line.sliced(CommandKey.size()).chopped(1), FCommand.Verb);
        return Known ? Reading : Malformed;
    }
    if (Line == EndLine)
        return Complete;
    QByteArray Value;
    // A second title fails here, matches no text line either and so ends as Malformed.
    if (Line.startsWith(TitleKey) && !FCommand.HasTitle && ValueOf(Line, TitleKey, Value)) {
        FCommand.HasTitle = true;
        FTitle = Value;
        return Reading;
    }
    // The limit counts decoded bytes and is checked before appending, so FText never grows past
    // it.
    if (Line.startsWith(TextKey) && ValueOf(Line, TextKey, Value) &&
        FText.size() + Value.size() <= MaxRemoteTextBytes) {
        FText += Value;
        return Reading;
    }
    return Malformed;
}

TRemoteCommand TRemoteCommandReader::Command() const {
    TRemoteCommand Command = FCommand;
    // Decoded whole: a character may be split between two pieces.
    Command.Title = QString::fromUtf8(FTitle);
    Command.Text = QString::fromUtf8(FText);
    return Command;
}

QByteArray EncodeRemoteReply(const QString& Error) {
    return Error.isEmpty() ? OkLine : Line(ErrorKey, Error.toUtf8().toBase64());
}

bool DecodeRemoteReply(const QByteArray& Line, QString& Error) {
    if (Line == OkLine) {
        Error.clear();
        return true;
    }
    QByteArray Message;
    // An error line with an empty message is no answer, since an empty Error stands for "ok".
    if (Line.startsWith(ErrorKey) && Line.endsWith('\n') && ValueOf(Line, ErrorKey, Message) &&
        !Message.isEmpty()) {
        Error = QString::fromUtf8(Message);
        return true;
    }
    return false;
}
