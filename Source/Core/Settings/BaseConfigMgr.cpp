/*
 * Parses INI text into sections and keys, writes it back in normalised form, and moves whole
 * configurations between that storage and a table of text values. A load runs from the file's
 * bytes through the parsed sections into one property list per section; a save runs the other way.
 * Storage calls work only between BeginUpdate and EndUpdate, which InSession pairs even when a
 * step throws. Numbers and booleans are kept as text and converted on each access, so a damaged
 * value surfaces as the caller's default.
 */
#include "Core/Settings/BaseConfigMgr.h"

#include "Core/AppUtils.h"
#include "Core/FormatSettings.h"
#include "Platform/Core/AppExceptions.h"

#include <QFileInfo>

namespace {

// Takes in U+0000 to U+0020, so tabs are trimmed like spaces, while a no-break space (U+00A0)
// stays part of the text.
bool IsBlankOrControl(QChar C) {
    return C.unicode() <= ' ';
}

QString TrimmedEnds(const QString& Text, bool Left, bool Right) {
    qsizetype Begin = 0, End = Text.size();
    while (Left && Begin < End && IsBlankOrControl(Text.at(Begin)))
        ++Begin;
    while (Right && End > Begin && IsBlankOrControl(Text.at(End - 1)))
        --End;
    return Text.mid(Begin, End - Begin);
}

// Where the section header in Line starts, -1 when Line is none. Bytes that cannot be part of
// the first header (a stray byte or two, a damaged mark) may stand in front of it on its line:
// before the first section nothing counts anyway, and losing that header would lose them all.
qsizetype HeaderStart(const QString& Line, bool First) {
    if (Line.size() < 2 || !Line.endsWith(u']'))
        return -1;
    const qsizetype Open = Line.indexOf(u'[');
    // After the first section only a bracket at position 0 counts, so that a key line such as
    // "a=[b]" keeps its value. Before it, "x[Config]" gives 1 and the "x" is dropped.
    return Open == 0 || (First && Open > 0) ? Open : -1;
}

// Both index tables are filled and searched with this form, so "Config" and "CONFIG" meet in one
// entry. The names themselves keep the spelling they were first given.
QString Folded(const QString& Name) {
    return Name.toCaseFolded();
}

} // namespace

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const QByteArray& Bytes) : FEncoding(DetectTextEncoding(Bytes)) {
    Parse(DecodeTextFile(Bytes));
}

void TMemIniFile::Parse(const QString& Text) {
    TSection* Current = nullptr;
    for (const QString& RawLine : SplitLines(Text)) {
        const QString Line = TrimmedEnds(RawLine, true, true);
        if (Line.isEmpty() || Line.startsWith(u';'))
            continue;
        if (const qsizetype Open = HeaderStart(Line, !Current); Open >= 0) {
            // The length leaves out both brackets: "[Config]" has 8 characters and Open is 0, so 6
            // are taken from position 1.
            const QString Name =
                TrimmedEnds(Line.mid(Open + 1, Line.size() - Open - 2), true, true);
            // A header that comes again continues the section already there, so the keys of both
            // parts end up together. Adding a section can move the others in memory, but Current
            // is set anew at that very point.
            Current = &FindOrAddSection(Name);
            continue;
        }
        if (!Current)
            continue;
        // The first '=' splits the line: "a=b=c" is the key "a" with the value "b=c". The outer
        // ends are trimmed already, so only the blanks around the '=' are left to remove.
        const qsizetype Eq = Line.indexOf(u'=');
        if (Eq < 0)
            Current->Append({Line, QString(), false});
        else
            Current->Append({TrimmedEnds(Line.left(Eq), false, true),
                             TrimmedEnds(Line.mid(Eq + 1), true, false), true});
    }
}

// A key line that had no '=' is written without one, so it does not turn into a key with an empty
// value.
QByteArray TMemIniFile::ToBytes() const {
    QString Text;
    for (const TSection& Section : FSections) {
        Text += u'[' + Section.Name + QStringLiteral("]\r\n");
        for (const TKey& Key : Section.Keys)
            Text +=
                (Key.HasValue ? Key.Name + u'=' + Key.Value : Key.Name) + QStringLiteral("\r\n");
        Text += QStringLiteral("\r\n");
    }
    return EncodeTextFile(Text, FEncoding);
}

// The pointer leads into Keys and holds only until the next Append, which may move the keys.
const TMemIniFile::TKey* TMemIniFile::TSection::Find(const QString& Key) const {
    const auto It = Index.constFind(Folded(Key));
    return It == Index.cend() ? nullptr : &Keys[*It];
}

void TMemIniFile::TSection::Append(TKey Key) {
    // Folded before Key is moved from below. The index stored is the size before the push, which
    // is the place the key then takes.
    const QString Name = Folded(Key.Name);
    if (!Index.contains(Name)) // a repeated name keeps the index of its first occurrence
        Index.insert(Name, Keys.size());
    Keys.push_back(std::move(Key));
}

// The result points into FSections: adding or erasing a section makes it invalid.
TMemIniFile::TSection* TMemIniFile::FindSection(const QString& Name) {
    const auto It = FSectionIndex.constFind(Folded(Name));
    return It == FSectionIndex.cend() ? nullptr : &FSections[*It];
}

TMemIniFile::TSection& TMemIniFile::FindOrAddSection(const QString& Name) {
    if (TSection* Found = FindSection(Name))
        return *Found;
    FSectionIndex.insert(Folded(Name), FSections.size());
    FSections.push_back({Name, {}, {}});
    return FSections.back();
}

// The cast only shares the lookup above, which changes nothing.
const TMemIniFile::TSection* TMemIniFile::FindSection(const QString& Name) const {
    return const_cast<TMemIniFile*>(this)->FindSection(Name);
}

QStringList TMemIniFile::SectionNames() const {
    QStringList Names;
    for (const TSection& Section : FSections)
        Names.append(Section.Name);
    return Names;
}

QStringList TMemIniFile::KeyNames(const QString& Section) const {
    QStringList Names;
    if (const TSection* S = FindSection(Section))
        for (const TKey& Key : S->Keys)
            Names.append(Key.Name);
    return Names;
}

// A line "Key=" has a value, the empty one, and that is returned instead of Default.
QString TMemIniFile::ReadString(const QString& Section, const QString& Key,
                                const QString& Default) const {
    const TSection* S = FindSection(Section);
    const TKey* K = S ? S->Find(Key) : nullptr;
    return K && K->HasValue ? K->Value : Default;
}

void TMemIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value) {
    TSection* S = &FindOrAddSection(Section);
    // The cast is allowed because S is not const here; Find is const only to serve the readers
    // too. Later repeats of the key keep their old values.
    if (TKey* K = const_cast<TKey*>(S->Find(Key))) {
        K->Value = Value;
        K->HasValue = true;
    } else {
        S->Append({Key, Value, true});
    }
}

void TMemIniFile::EraseSection(const QString& Section) {
    const auto It = FSectionIndex.constFind(Folded(Section));
    if (It == FSectionIndex.cend())
        return;
    FSections.erase(FSections.begin() + qsizetype(*It));
    // Erasing moves each later section down by one (of three, erasing 1 makes 2 the new 1), so the
    // positions are all entered again.
    FSectionIndex.clear();
    for (size_t I = 0; I < FSections.size(); ++I)
        FSectionIndex.insert(Folded(FSections[I].Name), I);
}

// ---- TIniConfigIO ----

TIniConfigIO::TIniConfigIO(QString FileName) : FFileName(std::move(FileName)) {}

TIniConfigIO::~TIniConfigIO() = default;

TMemIniFile& TIniConfigIO::Session() {
    // Turns a call before BeginUpdate or after EndUpdate into an exception instead of a null
    // dereference.
    if (!FIniFile)
        throw EException(QStringLiteral("No editing session is open on \"%1\".").arg(FFileName));
    return *FIniFile;
}

void TIniConfigIO::BeginUpdate() {
    FExisted = QFileInfo::exists(FFileName);
    FOriginal = FExisted ? ReadFileBytes(FFileName) : QByteArray();
    FIniFile = std::make_unique<TMemIniFile>(FOriginal);
    // A file of blanks alone does not count as unreadable, but one holding only comments does: it
    // has text and no section.
    FUnreadable =
        FIniFile->SectionNames().isEmpty() && !DecodeTextFile(FOriginal).trimmed().isEmpty();
}

void TIniConfigIO::EndUpdate() {
    // The session ends here whether or not the file can be written.
    const std::unique_ptr<TMemIniFile> Ini = std::move(FIniFile);
    if (!Ini)
        return;
    const QByteArray Bytes = Ini->ToBytes();
    // Every start and every end goes through here: a file that says it all already is left
    // alone (no write, no flush).
    if (FExisted && Bytes == FOriginal)
        return;
    // Bytes that were no text (say a value in another encoding) are now characters of their
    // own, and a file without a section loses all it held: the original stays beside, so the
    // user can still take it back.
    if (Bytes != FOriginal && (!IsLosslessText(FOriginal) || FUnreadable))
        KeepOriginalCopy(FFileName, FOriginal);
    // Comes after the copy, so an exception while making that copy leaves the file as it was. An
    // absent file gets here even with nothing to store, and is created.
    WriteFileAtomic(FFileName, Bytes);
}

void TIniConfigIO::GetSectionList(QStringList& List) {
    List = Session().SectionNames();
}

void TIniConfigIO::GetKeyList(const QString& Section, QStringList& List) {
    List = Session().KeyNames(Section);
}

QString TIniConfigIO::Read(const QString& Section, const QString& Key, const QString& Default) {
    return Session().ReadString(Section, Key, Default);
}

void TIniConfigIO::Write(const QString& Section, const QString& Key, const QString& Value) {
    Session().WriteString(Section, Key, Value);
}

void TIniConfigIO::DeleteSection(const QString& Section) {
    Session().EraseSection(Section);
}

// ---- TBaseConfigMgr ----

namespace {

// Optional blanks and sign, then digits with at most one decimal separator among them.
bool IsDecimalFraction(const QString& Text, bool& NonZero) {
    // The separator is the one in FormatSettings: where that is a comma, "0,5" is a fraction and
    // "0.5" is refused.
    const QChar Separator = FormatSettings().DecimalSeparator;
    qsizetype I = 0;
    const qsizetype N = Text.size();
    while (I < N && Text.at(I) == u' ')
        ++I;
    if (I < N && (Text.at(I) == u'+' || Text.at(I) == u'-'))
        ++I;
    bool HasDigit = false, HasSeparator = false;
    NonZero = false;
    for (; I < N; ++I) {
        const QChar C = Text.at(I);
        if (C >= u'0' && C <= u'9') {
            HasDigit = true;
            NonZero = NonZero || C != u'0';
        } else if (C == Separator && !HasSeparator) {
            HasSeparator = true;
        } else {
            return false;
        }
    }
    // A lone sign or separator is no number, but "5." and ".5" are. "0.50" sets NonZero, "-0.0"
    // does not.
    return HasDigit;
}

// Runs the steps of one storage session and closes it in every case; an error of the steps
// wins over one of closing.
template <typename TSteps> void InSession(TConfigIO& IO, TSteps Steps) {
    // Stands outside the try: when opening fails, there is no session to close.
    IO.BeginUpdate();
    try {
        Steps();
    } catch (...) {
        try {
            IO.EndUpdate();
        } catch (...) {
        }
        throw;
    }
    IO.EndUpdate();
}

} // namespace

// Value is left untouched when the text does not convert. The fraction test computes no number, so
// a run of digits of any length passes it.
bool TextToBoolean(const QString& Text, bool& Value) {
    int Number = 0;
    bool NonZero = false;
    if (IsIntStr(Text, &Number))
        Value = Number != 0;
    else if (IsDecimalFraction(Text, NonZero))
        Value = NonZero;
    else if (Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        Value = true;
    else if (Text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        Value = false;
    else
        return false;
    return true;
}

TBaseConfigMgr::TBaseConfigMgr() : FSections(256, false) {}

TBaseConfigMgr::~TBaseConfigMgr() {
    Clear();
}

// The table holds the lists as plain integers and cannot free them itself. They are deleted first,
// while their addresses are still in it, and the entries go right after.
void TBaseConfigMgr::Clear() {
    FSections.ForEach(
        [](const QString&, intptr_t Value) { delete reinterpret_cast<TPropertyList*>(Value); });
    FSections.Clear();
}

TPropertyList* TBaseConfigMgr::FindSection(const QString& Section) const {
    intptr_t Value = 0;
    return FSections.GetValue(Section, Value) ? reinterpret_cast<TPropertyList*>(Value) : nullptr;
}

TPropertyList* TBaseConfigMgr::GetSection(const QString& Section) {
    if (TPropertyList* Found = FindSection(Section))
        return Found;
    // The list stays owned here until the table has taken its address, so it is freed if Add
    // throws.
    auto List = std::make_unique<TPropertyList>();
    FSections.Add(Section, reinterpret_cast<intptr_t>(List.get()));
    return List.release();
}

QString TBaseConfigMgr::GetString(const QString& Section, const QString& Name,
                                  const QString& Default) const {
    QString Value;
    const TPropertyList* List = FindSection(Section);
    return List && List->GetValue(Name, Value) ? Value : Default;
}

qint32 TBaseConfigMgr::GetInteger(const QString& Section, const QString& Name,
                                  qint32 Default) const {
    int Value = 0;
    // A missing key is read as empty text and so takes the same path as text that does not
    // convert.
    return IsIntStr(GetString(Section, Name, QString()), &Value) ? Value : Default;
}

bool TBaseConfigMgr::GetBoolean(const QString& Section, const QString& Name, bool Default) const {
    bool Value = Default;
    return TextToBoolean(GetString(Section, Name, QString()), Value) ? Value : Default;
}

void TBaseConfigMgr::SetString(const QString& Section, const QString& Name, const QString& Value) {
    GetSection(Section)->Add(Name, Value);
}

void TBaseConfigMgr::SetInteger(const QString& Section, const QString& Name, qint32 Value) {
    SetString(Section, Name, QString::number(Value));
}

void TBaseConfigMgr::SetBoolean(const QString& Section, const QString& Name, bool Value) {
    SetString(Section, Name, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TBaseConfigMgr::LoadFromIO(TConfigIO& IO) {
    // Happens before the session opens, so a file that cannot be read leaves the manager empty,
    // not with its former values.
    Clear();
    InSession(IO, [&] {
        QStringList Sections, Keys;
        IO.GetSectionList(Sections);
        for (const QString& Section : Sections) {
            // A section without keys gets no list, so a later save does not touch it. A key line
            // without '=' is taken as empty text and would be saved as "Key=".
            IO.GetKeyList(Section, Keys);
            for (const QString& Key : Keys)
                SetString(Section, Key, IO.Read(Section, Key, QString()));
        }
    });
}

void TBaseConfigMgr::SaveToIO(TConfigIO& IO) {
    InSession(IO, [&] {
        TStrHashItems Sections;
        FSections.GetItems(Sections);
        for (const TStrHashItem& Section : Sections) {
            // Without this, keys the manager no longer holds would stay in the storage. In an INI
            // file the first Write then adds the section again at the end.
            IO.DeleteSection(Section.Key);
            const auto* List = reinterpret_cast<const TPropertyList*>(Section.Value);
            for (qsizetype I = 0; I < List->Count(); ++I) {
                const TPropertyItem Item = List->Items(I);
                IO.Write(Section.Key, Item.Name, Item.Value);
            }
        }
    });
}

// Closing the session may write: loading creates an absent file, and fails with EFileError if the
// normalised text cannot be stored.
void TBaseConfigMgr::LoadFromIniFile(const QString& FileName) {
    TIniConfigIO IO(FileName);
    LoadFromIO(IO);
}

void TBaseConfigMgr::SaveToIniFile(const QString& FileName) {
    TIniConfigIO IO(FileName);
    SaveToIO(IO);
}
