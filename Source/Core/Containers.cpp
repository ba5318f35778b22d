/*
 * Implements an optional re-entrant lock, a chained hash table, a list of name/value pairs, and
 * the comma text that turns such a list into one string and back. Operations on the entries hold
 * the lock through TLocker, and some call one another, so the mutex has to be recursive. The hash
 * table normalises keys before it hashes or compares them. The property list keeps its pairs in
 * order in FItems and finds them through FIndex, so the two must change together.
 */
#include "Core/Containers.h"

#include "Platform/Core/AppExceptions.h"

#include <algorithm>

// ---- TSyncObject ----

void TSyncObject::SetThreadSafe(bool Value) {
    // Switch only while nobody holds the lock: TLocker tests the pointer again on leaving, so a
    // change in between would unlock a mutex never locked or destroy a held one.
    if (Value && !FLockPtr)
        FLockPtr = std::make_unique<std::recursive_mutex>();
    else if (!Value)
        FLockPtr.reset();
}

void TSyncObject::Lock() const {
    if (FLockPtr)
        FLockPtr->lock();
}

void TSyncObject::Unlock() const {
    if (FLockPtr)
        FLockPtr->unlock();
}

bool TSyncObject::TryLock() const {
    // Without a mutex this succeeds, so callers can pair it with Unlock in either mode.
    return !FLockPtr || FLockPtr->try_lock();
}

// ---- TStrHashTable ----

TStrHashTable::TStrHashTable(quint32 Buckets, bool CaseSensitive)
    : FBuckets(Buckets == 0 ? 1 : Buckets, nullptr), FCaseSensitive(CaseSensitive) {}

TStrHashTable::~TStrHashTable() {
    Clear();
}

quint32 TStrHashTable::HashOf(const QString& Key) const {
    quint32 H = 0;
    // Unsigned arithmetic wraps on long keys. "AB" gives 65 * 5 + 66 = 391, which lands in bucket
    // 1 of 10.
    for (QChar C : Key)
        H = H * 5 + C.unicode();
    return H;
}

QString TStrHashTable::Normalized(const QString& Key) const {
    return FCaseSensitive ? Key : Key.toUpper();
}

quint32 TStrHashTable::BucketOf(const QString& NormalizedKey) const {
    return HashOf(NormalizedKey) % BucketCount();
}

// Keys match when their normalised forms are equal, the very rule that placed them in their
// buckets; a case-insensitive comparison can disagree with upper-casing (ß becomes SS).
PStrHashItem TStrHashTable::Find(const QString& NormalizedKey) const {
    for (PStrHashItem P = FBuckets[BucketOf(NormalizedKey)]; P; P = P->Next)
        if (Normalized(P->Key) == NormalizedKey)
            return P;
    return nullptr;
}

// The handler runs with the lock held and after the table has changed: an added entry is already
// linked, and stays so if the handler throws.
void TStrHashTable::Fire(const QString& Key, intptr_t Value, THashTableUpdateType Action) {
    if (FOnUpdate)
        FOnUpdate(this, Key, Value, Action);
}

bool TStrHashTable::Add(const QString& Key, intptr_t Value) {
    TLocker Guard(*this);
    const QString NormalizedKey = Normalized(Key);
    if (Find(NormalizedKey))
        return false;
    // Growing has to come before Head is taken, because Rehash replaces the bucket array and
    // changes the key's bucket number. With 4 entries in 4 buckets, the fifth insert first grows
    // the table to 8.
    if (quint32(FCount) >= BucketCount())
        Rehash(quint32(FCount) * 2);
    PStrHashItem& Head = FBuckets[BucketOf(NormalizedKey)];
    Head = new TStrHashItem{Key, Value, Head};
    ++FCount;
    Fire(Key, Value, htutAdd);
    return true;
}

// Relinks the existing entries in ForEach order, each to the head of its new chain: the layout a
// fresh table filled in that order would have. Growing reports nothing to OnUpdate.
void TStrHashTable::Rehash(quint32 NewBucketCount) {
    std::vector<PStrHashItem> OldBuckets(std::max<quint32>(NewBucketCount, 1), nullptr);
    // After the swap OldBuckets holds the filled chains and FBuckets the empty new ones, so
    // BucketOf already divides by the new count.
    FBuckets.swap(OldBuckets);
    for (PStrHashItem Head : OldBuckets) {
        for (PStrHashItem P = Head, Next; P; P = Next) {
            // Saved first, since relinking overwrites P->Next.
            Next = P->Next;
            PStrHashItem& NewHead = FBuckets[BucketOf(Normalized(P->Key))];
            P->Next = NewHead;
            NewHead = P;
        }
    }
}

bool TStrHashTable::GetValue(const QString& Key, intptr_t& Value) const {
    TLocker Guard(*this);
    const PStrHashItem P = Find(Normalized(Key));
    if (P)
        Value = P->Value;
    return P != nullptr;
}

// Reports htutDelete for each entry, also when the destructor calls it. The number of buckets
// stays as it has grown.
void TStrHashTable::Clear() {
    TLocker Guard(*this);
    for (PStrHashItem& Head : FBuckets) {
        while (Head) {
            const PStrHashItem P = Head;
            Head = P->Next;
            --FCount;
            // The entry is unlinked first, so a failing handler leaves the table consistent.
            const std::unique_ptr<TStrHashItem> Owner(P);
            Fire(P->Key, P->Value, htutDelete);
        }
    }
    FCount = 0;
}

void TStrHashTable::Assign(const TStrHashTable& Source) {
    if (&Source == this)
        return;
    TLocker SourceGuard(Source);
    TLocker Guard(*this);
    // Clearing first reports the old entries as deleted to this table's own handler, which stays
    // in place; the source's handler is not taken over.
    Clear();
    FCaseSensitive = Source.FCaseSensitive;
    FBuckets.assign(Source.FBuckets.size(), nullptr);
    for (size_t I = 0; I < Source.FBuckets.size(); ++I) {
        // With the same bucket count each chain is copied to the same index without hashing.
        // Appending at the tail keeps its order, which inserting at the head would reverse.
        PStrHashItem* Tail = &FBuckets[I];
        for (PStrHashItem P = Source.FBuckets[I]; P; P = P->Next) {
            *Tail = new TStrHashItem{P->Key, P->Value, nullptr};
            Tail = &(*Tail)->Next;
            ++FCount;
            Fire(P->Key, P->Value, htutAdd);
        }
    }
}

// Proc must not add to or clear this table: the lock lets the same thread back in, and the chains
// being walked would be relinked or freed.
void TStrHashTable::ForEach(const TStrHashTableForEachProc& Proc) const {
    TLocker Guard(*this);
    for (PStrHashItem Head : FBuckets) {
        for (PStrHashItem P = Head, Next; P; P = Next) {
            Next = P->Next;
            Proc(P->Key, P->Value);
        }
    }
}

void TStrHashTable::GetItems(TStrHashItems& Items) const {
    TLocker Guard(*this);
    Items.clear();
    Items.reserve(size_t(FCount));
    ForEach([&Items](const QString& Key, intptr_t Value) { Items.push_back({Key, Value}); });
}

// ---- TPropertyList ----

namespace {

// Covers U+0000 to U+0020 only, so a no-break space counts as text. Writing and reading comma text
// share this test; if they differed, unquoted items could be split on reading.
bool IsBlankOrControl(QChar C) {
    return C.unicode() <= ' ';
}

// Names match ignoring the case of ASCII letters only; every other character must be equal.
QString NameKey(const QString& Name) {
    QString Key = Name;
    for (QChar& C : Key)
        if (C >= u'A' && C <= u'Z')
            C = QChar(C.unicode() + ('a' - 'A'));
    return Key;
}

} // namespace

TPropertyList::~TPropertyList() {
    Clear();
}

qsizetype TPropertyList::Count() const {
    TLocker Guard(*this);
    return qsizetype(FItems.size());
}

TPropertyItem TPropertyList::Items(qsizetype Index) const {
    TLocker Guard(*this);
    // Tested before the cast to size_t, which would turn a negative index into a huge one.
    if (Index < 0 || Index >= qsizetype(FItems.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)];
}

QString TPropertyList::Values(const QString& Name) const {
    QString Value;
    GetValue(Name, Value);
    return Value;
}

void TPropertyList::Add(const QString& Name, const QString& Value) {
    TLocker Guard(*this);
    // An existing name is looked up first, so its pair keeps its place in the order and FIndex
    // needs no change.
    const qsizetype Index = IndexOf(Name);
    if (Index >= 0) {
        FItems[size_t(Index)].Value = Value;
        return;
    }
    // SetPropString cuts an entry at its first '=', so a name holding one could not be read back.
    if (Name.contains(u'='))
        throw EListError(QStringLiteral("Invalid name in property list (%1)").arg(Name));
    // The size before the append is the new pair's position: 0 for the first. Positions stay valid
    // because pairs are only appended or all cleared together.
    FIndex.insert(NameKey(Name), FItems.size());
    FItems.push_back({Name, Value});
}

qsizetype TPropertyList::IndexOf(const QString& Name) const {
    TLocker Guard(*this);
    const auto It = FIndex.constFind(NameKey(Name));
    return It == FIndex.cend() ? -1 : qsizetype(*It);
}

bool TPropertyList::GetValue(const QString& Name, QString& Value) const {
    TLocker Guard(*this);
    const qsizetype Index = IndexOf(Name);
    if (Index >= 0)
        Value = FItems[size_t(Index)].Value;
    return Index >= 0;
}

void TPropertyList::Clear() {
    TLocker Guard(*this);
    FItems.clear();
    FIndex.clear();
}

QString TPropertyList::PropString() const {
    TLocker Guard(*this);
    QStringList Lines;
    // Pairs with an empty value are left out, so their names do not survive a round trip: A=1 and
    // an empty B give A=1.
    for (const TPropertyItem& Item : FItems)
        if (!Item.Value.isEmpty())
            Lines.append(Item.Name + u'=' + Item.Value);
    return StringsToCommaText(Lines);
}

void TPropertyList::SetPropString(const QString& Text) {
    TLocker Guard(*this);
    Clear();
    for (const QString& Entry : CommaTextToStrings(Text)) {
        if (Entry.isEmpty())
            continue;
        // Only the first '=' separates, so X=a=b stores a=b under X.
        const qsizetype Eq = Entry.indexOf(u'=');
        const QString Name = Eq < 0 ? Entry : Entry.left(Eq);
        // Add would replace the value of a repeated name; the test keeps the first, so A=1,B,a=2
        // yields A with 1 and B empty.
        if (IndexOf(Name) < 0)
            Add(Name, Eq < 0 ? QString() : Entry.mid(Eq + 1));
    }
}

// ---- comma text ----

namespace {

bool NeedsQuotes(const QString& Item) {
    for (QChar C : Item)
        if (IsBlankOrControl(C) || C == u',' || C == u'"')
            return true;
    return false;
}

QString Quoted(QString Item) {
    return u'"' + Item.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Reads the quoted item starting at Text[Pos] == '"'; Pos ends after its closing quote, or at
// the end of the text when the quote is never closed.
QString ReadQuoted(const QString& Text, qsizetype& Pos) {
    // A doubled quote stands for one quote and a single one ends the item: "a""b" is read as a"b.
    QString Item;
    const qsizetype N = Text.size();
    ++Pos;
    while (Pos < N) {
        const QChar C = Text.at(Pos++);
        if (C != u'"') {
            Item += C;
        } else if (Pos < N && Text.at(Pos) == u'"') {
            Item += C;
            ++Pos;
        } else {
            break;
        }
    }
    return Item;
}

} // namespace

QString StringsToCommaText(const QStringList& Items) {
    // A lone empty item joined plainly would give an empty text, which reads back as no items at
    // all. Among several items an empty one needs no quotes: a,,b restores all three.
    if (Items.size() == 1 && Items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList Parts;
    Parts.reserve(Items.size());
    for (const QString& Item : Items)
        Parts.append(NeedsQuotes(Item) ? Quoted(Item) : Item);
    return Parts.join(u',');
}

QStringList CommaTextToStrings(const QString& Text) {
    QStringList Items;
    const qsizetype N = Text.size();
    qsizetype Pos = 0;
    auto SkipBlanks = [&] {
        while (Pos < N && IsBlankOrControl(Text.at(Pos)))
            ++Pos;
    };
    SkipBlanks();
    // Each round starts on a character that is no blank and consumes at least an item or a comma,
    // so the loop ends on any input. A missing comma is tolerated: a b gives two items.
    while (Pos < N) {
        if (Text.at(Pos) == u'"') {
            Items.append(ReadQuoted(Text, Pos));
        } else {
            const qsizetype Start = Pos;
            while (Pos < N && !IsBlankOrControl(Text.at(Pos)) && Text.at(Pos) != u',')
                ++Pos;
            Items.append(Text.mid(Start, Pos - Start));
        }
        SkipBlanks();
        if (Pos < N && Text.at(Pos) == u',') {
            // The loop would stop after a final comma and lose the empty item behind it: "a,"
            // gives a and an empty item, but a blank after that comma leaves just a.
            if (Pos + 1 == N)
                Items.append(QString());
            ++Pos;
            SkipBlanks();
        }
    }
    return Items;
}
