#pragma once

#include "Core/AppUtils.h"
#include "Core/Containers.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Settings as text in named sections, moved to and from a storage back end in one piece.
// Section and key names compare without regard to case.

// How an INI file's text was stored; a file is written back the way it was read.
using TIniEncoding = TTextEncoding;

// The whole text of an INI file in memory. Reading keeps only sections and keys: comments,
// blank lines and the spacing around '=' are dropped, so writing gives the normalised form.
class TMemIniFile {
public:
    TMemIniFile() = default;
    // Detects the encoding by its byte-order mark (none: the locale's encoding) and parses;
    // decoded as every text file is (DecodeTextFile), so no byte of a value is lost. Lines
    // before the first section are skipped, and so are bytes in front of its header.
    explicit TMemIniFile(const QByteArray& Bytes);
    // Every line ends in CR LF; each section is followed by an empty line.
    QByteArray ToBytes() const;

    TIniEncoding Encoding() const { return FEncoding; }
    QStringList SectionNames() const;
    // The key names of a section in file order, repeats included; none for an absent section.
    QStringList KeyNames(const QString& Section) const;
    // The first value of the key; Default for an absent key or a key line without '='.
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    // Sets the first key of that name, or appends the key (and the section when it is new).
    void WriteString(const QString& Section, const QString& Key, const QString& Value);
    void EraseSection(const QString& Section);

private:
    struct TKey {
        QString Name;
        QString Value;
        bool HasValue = false;
    };
    struct TSection {
        QString Name;
        std::vector<TKey> Keys;
        // Folded key name to the index of its first occurrence.
        QHash<QString, size_t> Index;
        const TKey* Find(const QString& Key) const;
        void Append(TKey Key);
    };

    TSection* FindSection(const QString& Name);
    const TSection* FindSection(const QString& Name) const;
    TSection& FindOrAddSection(const QString& Name);
    void Parse(const QString& Text);

    std::vector<TSection> FSections;
    // Folded section name to its index in FSections.
    QHash<QString, size_t> FSectionIndex;
    TIniEncoding FEncoding = TIniEncoding::Ansi;
};

// Storage of a configuration. Everything but BeginUpdate and EndUpdate is only called inside
// such an editing session.
class TConfigIO {
public:
    TConfigIO() = default;
    virtual ~TConfigIO() = default;
    TConfigIO(const TConfigIO&) = delete;
    TConfigIO& operator=(const TConfigIO&) = delete;

    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    virtual void GetSectionList(QStringList& List) = 0;
    virtual void GetKeyList(const QString& Section, QStringList& List) = 0;
    virtual QString Read(const QString& Section, const QString& Key, const QString& Default) = 0;
    virtual void Write(const QString& Section, const QString& Key, const QString& Value) = 0;
    virtual void DeleteSection(const QString& Section) = 0;
};

// An INI file. BeginUpdate reads it (an absent file is empty), EndUpdate writes it back whole
// (WriteFileAtomic), so even a session that only reads leaves the file normalised. Before it
// first rewrites a file that held bytes that are no text, or text but no section, the original
// is kept as a copy (KeepOriginalCopy). Both throw EFileError; a session whose EndUpdate never
// ran writes nothing.
class TIniConfigIO : public TConfigIO {
public:
    explicit TIniConfigIO(QString FileName);
    ~TIniConfigIO() override;

    const QString& FileName() const { return FFileName; }
    // The file as the last BeginUpdate found it; empty for an absent file.
    const QByteArray& Original() const { return FOriginal; }

    void BeginUpdate() override;
    void EndUpdate() override;
    void GetSectionList(QStringList& List) override;
    void GetKeyList(const QString& Section, QStringList& List) override;
    QString Read(const QString& Section, const QString& Key, const QString& Default) override;
    void Write(const QString& Section, const QString& Key, const QString& Value) override;
    void DeleteSection(const QString& Section) override;

private:
    TMemIniFile& Session();

    QString FFileName;
    bool FExisted = false;
    QByteArray FOriginal;     // the file as BeginUpdate found it
    bool FUnreadable = false; // it held text, but no section
    std::unique_ptr<TMemIniFile> FIniFile;
};

class TBaseConfigMgr {
public:
    TBaseConfigMgr();
    virtual ~TBaseConfigMgr();
    TBaseConfigMgr(const TBaseConfigMgr&) = delete;
    TBaseConfigMgr& operator=(const TBaseConfigMgr&) = delete;

    void Clear();

protected:
    TPropertyList* FindSection(const QString& Section) const;
    TPropertyList* GetSection(const QString& Section);

    QString GetString(const QString& Section, const QString& Name, const QString& Default) const;
    // Decimal, or hexadecimal after $, x, X, 0x or 0X; Default when the text does not convert.
    qint32 GetInteger(const QString& Section, const QString& Name, qint32 Default) const;
    // A number (not zero: true), or "True"/"False" in any case; otherwise Default.
    bool GetBoolean(const QString& Section, const QString& Name, bool Default) const;
    void SetString(const QString& Section, const QString& Name, const QString& Value);
    void SetInteger(const QString& Section, const QString& Name, qint32 Value);
    void SetBoolean(const QString& Section, const QString& Name, bool Value);

    // Errors of the storage (EFileError) reach the caller; the session is closed in every
    // case. A failed load leaves what was read before the failure.
    void LoadFromIO(TConfigIO& IO);
    // Replaces each section the manager holds; other sections of the storage stay.
    void SaveToIO(TConfigIO& IO);
    void LoadFromIniFile(const QString& FileName);
    void SaveToIniFile(const QString& FileName);

private:
    // Section name to an owned TPropertyList.
    TStrHashTable FSections;
};

// The conversion GetBoolean applies; false when Text is neither a number nor True/False.
bool TextToBoolean(const QString& Text, bool& Value);
