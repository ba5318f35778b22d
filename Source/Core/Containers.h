#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Small containers the settings are built from. Each can be switched to guard its operations
// with a re-entrant lock; the program never does, so by default the locking costs nothing.

class TSyncObject {
public:
    TSyncObject() = default;
    virtual ~TSyncObject() = default;
    TSyncObject(const TSyncObject&) = delete;
    TSyncObject& operator=(const TSyncObject&) = delete;

    bool ThreadSafe() const { return FLockPtr != nullptr; }
    void SetThreadSafe(bool Value);

    void Lock() const;
    void Unlock() const;
    bool TryLock() const;

protected:
    // Holds the lock for a scope, also when an error leaves it.
    class TLocker {
    public:
        explicit TLocker(const TSyncObject& Object) : FObject(Object) { FObject.Lock(); }
        ~TLocker() { FObject.Unlock(); }
        TLocker(const TLocker&) = delete;
        TLocker& operator=(const TLocker&) = delete;

    private:
        const TSyncObject& FObject;
    };

private:
    std::unique_ptr<std::recursive_mutex> FLockPtr;
};

enum THashTableUpdateType { htutAdd, htutDelete };

class THashTable : public TSyncObject {};

struct TStrHashItem {
    QString Key;
    // Wide enough for a pointer: the settings keep their section objects here.
    intptr_t Value = 0;
    TStrHashItem* Next = nullptr;
};
using PStrHashItem = TStrHashItem*;
// Copies of the entries; their Next links are always null.
using TStrHashItems = std::vector<TStrHashItem>;

class TStrHashTable;
using TStrHashTableUpdateEvent = std::function<void(TStrHashTable* Sender, const QString& Key,
                                                    intptr_t Value, THashTableUpdateType Action)>;
using TStrHashTableForEachProc = std::function<void(const QString& Key, intptr_t Value)>;

// String keys to integer values in chained buckets. Grows to twice its size when an insert finds
// as many entries as buckets. A case-insensitive table hashes the upper-cased key and keeps the
// key's own case for reporting.
class TStrHashTable : public THashTable {
public:
    TStrHashTable(quint32 Buckets, bool CaseSensitive);
    ~TStrHashTable() override;

    qint32 Count() const { return FCount; }
    quint32 BucketCount() const { return quint32(FBuckets.size()); }
    bool CaseSensitive() const { return FCaseSensitive; }
    const TStrHashTableUpdateEvent& OnUpdate() const { return FOnUpdate; }
    void SetOnUpdate(TStrHashTableUpdateEvent Handler) { FOnUpdate = std::move(Handler); }

    // False, with the stored value left alone, when the key is already present.
    bool Add(const QString& Key, intptr_t Value);
    // False, with Value left alone, when the key is absent.
    bool GetValue(const QString& Key, intptr_t& Value) const;
    void Clear();
    void Assign(const TStrHashTable& Source);
    // Buckets from the first, each chain from its newest entry.
    void ForEach(const TStrHashTableForEachProc& Proc) const;
    void GetItems(TStrHashItems& Items) const;

    virtual quint32 HashOf(const QString& Key) const;

private:
    QString Normalized(const QString& Key) const;
    PStrHashItem Find(const QString& NormalizedKey) const;
    quint32 BucketOf(const QString& NormalizedKey) const;
    void Rehash(quint32 NewBucketCount);
    void Fire(const QString& Key, intptr_t Value, THashTableUpdateType Action);

    std::vector<PStrHashItem> FBuckets;
    qint32 FCount = 0;
    bool FCaseSensitive;
    TStrHashTableUpdateEvent FOnUpdate;
};

struct TPropertyItem {
    QString Name;
    QString Value;
};

// Name/value pairs of strings in the order they were added; names compare ignoring the case of
// ASCII letters and never contain '='.
class TPropertyList : public TSyncObject {
public:
    TPropertyList() = default;
    ~TPropertyList() override;

    qsizetype Count() const;
    // Throws EListError for an index outside the list.
    TPropertyItem Items(qsizetype Index) const;
    // The value stored under Name, or an empty text.
    QString Values(const QString& Name) const;
    void SetValues(const QString& Name, const QString& Value) { Add(Name, Value); }

    // Replaces the value of an existing name (whose case stays) or appends a new pair; throws
    // EListError "Invalid name in property list (...)" for a new name holding '='.
    void Add(const QString& Name, const QString& Value);
    qsizetype IndexOf(const QString& Name) const;
    bool GetValue(const QString& Name, QString& Value) const;
    void Clear();

    // Comma text of the Name=Value lines whose value is not empty.
    QString PropString() const;
    // Clears the list and adds the Name=Value entries of a comma text; an entry without '='
    // is a name with an empty value, and a repeated name keeps its first value.
    void SetPropString(const QString& Text);

private:
    std::vector<TPropertyItem> FItems;
};

// Comma text: items joined by ",", an item quoted with '"' (inner quotes doubled) when it holds
// a blank, a control character, a comma or a quote; a single empty item is "".
QString StringsToCommaText(const QStringList& Items);
// The reverse, tolerant of anything: blanks and control characters between items are skipped,
// an unquoted item ends at a comma, blank or control character, a quoted item may hold
// anything, and a comma at the very end adds an empty item.
QStringList CommaTextToStrings(const QString& Text);

// A set of up to eight enumeration members held in one byte, bit N for the member of ordinal N,
// as the settings file stores such sets.
template <typename TEnum, int N> class TSmallSet {
    static_assert(N > 0 && N <= 8);

public:
    static constexpr int ValidMask = (1 << N) - 1;

    constexpr TSmallSet() = default;
    constexpr TSmallSet(std::initializer_list<TEnum> Members) {
        for (TEnum M : Members)
            Include(M);
    }
    // Empty when Bits names a member the enumeration does not have.
    static constexpr std::optional<TSmallSet> FromBits(qint64 Bits) {
        if (Bits < 0 || Bits > ValidMask)
            return std::nullopt;
        TSmallSet Set;
        Set.FBits = quint8(Bits);
        return Set;
    }

    constexpr quint8 Bits() const { return FBits; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr bool Contains(TEnum M) const { return (FBits & Bit(M)) != 0; }
    constexpr void Include(TEnum M) { FBits |= Bit(M); }
    constexpr void Exclude(TEnum M) { FBits &= quint8(~Bit(M)); }
    constexpr bool operator==(const TSmallSet&) const = default;

private:
    static constexpr quint8 Bit(TEnum M) { return quint8(1u << int(M)); }
    quint8 FBits = 0;
};
