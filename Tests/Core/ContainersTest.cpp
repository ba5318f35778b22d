/*
 * Tests the string hash table, the property list with its comma text form, and the optional
 * locking. The table tests mostly attach a handler that logs each reported change, then compare
 * the log with the table's contents and bucket count. The property list tests move between single
 * items and one string, where writing is strict about quoting and reading is lenient. The last
 * test fills one list from two threads to show that its lock can be taken again by the thread that
 * holds it.
 */
#include "Core/Containers.h"
#include "Platform/Core/AppExceptions.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// One reported change. The defaulted comparison lets a test match a whole log entry at once.
struct TUpdate {
    QString Key;
    intptr_t Value;
    THashTableUpdateType Action;
    bool operator==(const TUpdate&) const = default;
};

// The handler keeps a reference to Log and not a copy, so the log must be declared before the
// table and so be destroyed after it.
void Watch(TStrHashTable& Table, std::vector<TUpdate>& Log) {
    Table.SetOnUpdate(
        [&Log](TStrHashTable*, const QString& Key, intptr_t Value, THashTableUpdateType Action) {
            Log.push_back({Key, Value, Action});
        });
}

// Keeps the order in which GetItems delivers, so comparing two results compares the bucket layout
// as well as the set of keys.
QStringList KeysOf(const TStrHashTable& Table) {
    TStrHashItems Items;
    Table.GetItems(Items);
    QStringList Keys;
    for (const TStrHashItem& Item : Items)
        Keys.append(Item.Key);
    return Keys;
}

} // namespace

TEST(StrHashTable, GrowsToTwiceTheCountWithoutReporting) {
    std::vector<TUpdate> Log; // outlives the table, whose destructor reports too
    TStrHashTable Table(0, true);
    Watch(Table, Log);
    EXPECT_EQ(Table.BucketCount(), 1u);
    // Bucket counts after each add. The table grows when the count has reached the number of
    // buckets before an add: the third add finds 2 entries in 2 buckets and grows to 4, the fourth
    // finds 3 in 4 and stays, the fifth finds 4 in 4 and grows to 8.
    const quint32 Expected[] = {1, 2, 4, 4, 8};
    for (int I = 0; I < 5; ++I) {
        EXPECT_TRUE(Table.Add(QString::number(I), I));
        EXPECT_EQ(Table.BucketCount(), Expected[I]) << "after add " << I;
    }
    EXPECT_EQ(Table.Count(), 5);
    ASSERT_EQ(Log.size(), 5u); // one add each, nothing for the growing
    for (const TUpdate& U : Log)
        EXPECT_EQ(U.Action, htutAdd);
    for (int I = 0; I < 5; ++I) {
        intptr_t Value = -1;
        EXPECT_TRUE(Table.GetValue(QString::number(I), Value));
        EXPECT_EQ(Value, I);
    }
}

TEST(StrHashTable, CaseInsensitiveKeysKeepTheirFirstSpelling) {
    TStrHashTable Table(0, false);
    EXPECT_TRUE(Table.Add(u"Config"_s, 1));
    // A refused add changes nothing: the value stays 1 and the key keeps its first spelling, as
    // the checks below show.
    EXPECT_FALSE(Table.Add(u"CONFIG"_s, 2));
    // Grow well past the first bucket count; the entry must still be found by any spelling.
    for (int I = 0; I < 100; ++I)
        ASSERT_TRUE(Table.Add(u"key"_s + QString::number(I), I));
    intptr_t Value = 0;
    EXPECT_TRUE(Table.GetValue(u"config"_s, Value));
    EXPECT_EQ(Value, 1);
    EXPECT_TRUE(KeysOf(Table).contains(u"Config"_s));
    EXPECT_FALSE(KeysOf(Table).contains(u"CONFIG"_s));
    // Upper-casing that changes the length (ß to SS) must not lose the key.
    EXPECT_TRUE(Table.Add(QString::fromUtf8("straße"), 7));
    // Both spellings upper-case to STRASSE, so they hash alike although the stored key has six
    // characters and the folded one seven.
    EXPECT_TRUE(Table.GetValue(QString::fromUtf8("STRAßE"), Value));
    EXPECT_EQ(Value, 7);
    // A stored key that merely begins with the text is no match.
    EXPECT_FALSE(Table.GetValue(u"conf"_s, Value));
}

TEST(StrHashTable, CaseSensitiveKeysAreDistinct) {
    TStrHashTable Table(4, true);
    EXPECT_TRUE(Table.Add(u"Config"_s, 1));
    EXPECT_TRUE(Table.Add(u"CONFIG"_s, 2));
    intptr_t Value = 99;
    EXPECT_FALSE(Table.GetValue(u"config"_s, Value));
    EXPECT_EQ(Value, 99); // untouched when absent
}

TEST(StrHashTable, HashesTheUpperCasedKeyWhenCaseInsensitive) {
    // Records what the table passes to HashOf, which shows whether the key was folded before
    // hashing. Hashed is mutable because HashOf is const.
    struct TSpy : TStrHashTable {
        using TStrHashTable::TStrHashTable;
        mutable QStringList Hashed;
        quint32 HashOf(const QString& Key) const override {
            Hashed.append(Key);
            return TStrHashTable::HashOf(Key);
        }
    };
    TSpy Table(8, false);
    // HashOf itself does not fold case, so the two spellings differ. The numbers fit a running
    // value multiplied by 5 plus the next character: (97 * 5 + 98) * 5 + 99 = 3014.
    EXPECT_EQ(Table.HashOf(u"abc"_s), 3014u);
    EXPECT_EQ(Table.HashOf(u"ABC"_s), 2022u);
    EXPECT_EQ(Table.HashOf(u""_s), 0u);
    // The direct calls above were recorded too, "abc" among them, and would make the last check
    // fail.
    Table.Hashed.clear();
    Table.Add(u"abc"_s, 1);
    EXPECT_TRUE(Table.Hashed.contains(u"ABC"_s));
    EXPECT_FALSE(Table.Hashed.contains(u"abc"_s));
}

TEST(StrHashTable, ForEachRunsBucketsInOrderNewestFirst) {
    TStrHashTable Table(2, true);
    // HashOf("a") = 97 and HashOf("c") = 99 fall in bucket 1, HashOf("b") = 98 in bucket 0.
    Table.Add(u"a"_s, 1);
    Table.Add(u"b"_s, 2); // count 1 < 2: no growth yet
    // "b" comes first although it was added second, because bucket 0 is visited before bucket 1.
    EXPECT_EQ(KeysOf(Table), QStringList({u"b"_s, u"a"_s}));
}

TEST(StrHashTable, ClearAndAssignReportEveryEntry) {
    TStrHashTable Source(0, false);
    Source.Add(u"x"_s, 1);
    Source.Add(u"y"_s, 2);
    Source.Add(u"z"_s, 3);

    std::vector<TUpdate> Log;
    TStrHashTable Target(16, true);
    Target.Add(u"old"_s, 9);
    Watch(Target, Log);
    // Assign first empties the target, reporting "old" as deleted, then reports an add for each of
    // the three new entries: four reports in all. Bucket count and case rule come from the source
    // too, 16 shrinking to 4.
    Target.Assign(Source);
    ASSERT_EQ(Log.size(), 4u);
    EXPECT_EQ(Log[0], (TUpdate{u"old"_s, 9, htutDelete}));
    for (size_t I = 1; I < Log.size(); ++I)
        EXPECT_EQ(Log[I].Action, htutAdd);
    EXPECT_EQ(KeysOf(Target), KeysOf(Source));
    EXPECT_EQ(Target.BucketCount(), Source.BucketCount());
    EXPECT_FALSE(Target.CaseSensitive());
    EXPECT_TRUE(bool(Target.OnUpdate())); // the handler itself is not copied over

    Log.clear();
    Target.Clear();
    EXPECT_EQ(Target.Count(), 0);
    // Clear drops the entries but keeps the buckets, so refilling the table to the same size need
    // not grow it again.
    EXPECT_EQ(Target.BucketCount(), Source.BucketCount());
    ASSERT_EQ(Log.size(), 3u);
    for (const TUpdate& U : Log)
        EXPECT_EQ(U.Action, htutDelete);
}

TEST(PropertyList, NamesMatchIgnoringAsciiCaseOnly) {
    TPropertyList List;
    List.Add(u"WordWrap"_s, u"True"_s);
    // Adding a name that is already there overwrites its value and keeps the old spelling and
    // position.
    List.Add(u"wordwrap"_s, u"False"_s);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Items(0).Name, u"WordWrap"_s);
    EXPECT_EQ(List.Items(0).Value, u"False"_s);
    List.SetValues(QString::fromUtf8("Ä"), u"1"_s);
    // The fold covers A to Z only, so ä and Ä are two different names.
    EXPECT_EQ(List.IndexOf(QString::fromUtf8("ä")), -1);
    EXPECT_EQ(List.IndexOf(QString::fromUtf8("Ä")), 1);
    QString Value = u"untouched"_s;
    EXPECT_FALSE(List.GetValue(u"Missing"_s, Value));
    EXPECT_EQ(Value, u"untouched"_s);
    EXPECT_EQ(List.Values(u"WORDWRAP"_s), u"False"_s);
}

TEST(PropertyList, RejectsNamesWithEqualsAndBadIndexes) {
    TPropertyList List;
    List.Add(u"A"_s, u"1"_s);
    try {
        // An equals sign in a name could not be read back, since the string form is Name=Value and
        // is split at the first one. In a value it does no harm.
        List.Add(u"a=b"_s, u"x"_s);
        FAIL() << "no error";
    } catch (const EListError& E) {
        EXPECT_EQ(E.Message(), u"Invalid name in property list (a=b)"_s);
    }
    EXPECT_EQ(List.Count(), 1);
    EXPECT_THROW(List.Items(1), EListError);
    EXPECT_THROW(List.Items(-1), EListError);
}

// Quotes go around the whole entry, name included, when it holds a blank, comma, quote or control
// character. Other characters, such as Chinese ones, need none.
TEST(PropertyList, PropStringLeavesOutEmptyValuesAndQuotes) {
    struct Case {
        std::vector<TPropertyItem> Items;
        QString Text;
    } Cases[] = {
        {{{u"A"_s, u"1"_s}, {u"B"_s, u""_s}, {u"C"_s, u"x y"_s}}, uR"(A=1,"C=x y")"_s},
        {{}, u""_s},
        {{{u"Q"_s, uR"(say "hi")"_s}}, uR"("Q=say ""hi""")"_s},
        {{{u"L"_s, u"a,b"_s}, {u"T"_s, u"a\tb"_s}}, u"\"L=a,b\",\"T=a\tb\""_s},
        {{{u"N"_s, QString::fromUtf8("宋体")}}, QString::fromUtf8("N=宋体")},
    };
    for (const Case& C : Cases) {
        TPropertyList List;
        for (const TPropertyItem& Item : C.Items)
            List.Add(Item.Name, Item.Value);
        EXPECT_EQ(List.PropString(), C.Text);
    }
}

// Parsing throws nothing for malformed text: a missing end quote is taken as closed at the end,
// and a closing quote ends the entry even with no comma after it. For a repeated name the first
// value wins, unlike Add, where the last one does.
TEST(PropertyList, SetPropStringParsesLeniently) {
    struct Case {
        QString Text;
        std::vector<std::pair<QString, QString>> Items;
    } Cases[] = {
        {uR"(A=1,"C=x y")"_s, {{u"A"_s, u"1"_s}, {u"C"_s, u"x y"_s}}},
        {u"  A=1 ,\r\n B=2  "_s, {{u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}}},
        {uR"("Q=say ""hi""")"_s, {{u"Q"_s, uR"(say "hi")"_s}}},
        {u"a=1,A=2,b=3"_s,
         {{u"a"_s, u"1"_s}, {u"b"_s, u"3"_s}}}, // a repeated name keeps its first value
        {u"flag,x=1"_s, {{u"flag"_s, u""_s}, {u"x"_s, u"1"_s}}},
        {u"a=b c"_s, {{u"a"_s, u"b"_s}, {u"c"_s, u""_s}}}, // an unquoted blank ends the entry
        {uR"("a=unterminated)"_s, {{u"a"_s, u"unterminated"_s}}},
        {uR"("a=1"b=2)"_s, {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}},
        {u"a=1,,b=2,"_s, {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}},
        {u""_s, {}},
        {u"=v"_s, {{u""_s, u"v"_s}}},
    };
    for (const Case& C : Cases) {
        TPropertyList List;
        // Must be gone afterwards, as setting the string replaces the list instead of merging into
        // it.
        List.Add(u"stale"_s, u"x"_s);
        List.SetPropString(C.Text);
        std::vector<std::pair<QString, QString>> Got;
        for (qsizetype I = 0; I < List.Count(); ++I)
            Got.emplace_back(List.Items(I).Name, List.Items(I).Value);
        EXPECT_EQ(Got, C.Items) << C.Text.toStdString();
    }
}

// The values are chosen to contain what the format itself uses: quotes, commas, line breaks and
// equals signs. None is empty, because PropString leaves such entries out and the counts would
// differ.
TEST(PropertyList, PropStringRoundTrips) {
    const std::vector<TPropertyItem> Items = {
        {u"plain"_s, u"value"_s},
        {u"blank"_s, u"two words"_s},
        {u"quote"_s, uR"("q" ""qq"")"_s},
        {u"comma"_s, u",,"_s},
        {u"ctrl"_s, QString::fromUtf8("a\r\nb\x01")},
        {u"eq"_s, u"a=b=c"_s},
        {u"uni"_s, QString::fromUtf8("中文 ü")},
    };
    TPropertyList List;
    for (const TPropertyItem& Item : Items)
        List.Add(Item.Name, Item.Value);
    TPropertyList Copy;
    Copy.SetPropString(List.PropString());
    ASSERT_EQ(Copy.Count(), qsizetype(Items.size()));
    for (size_t I = 0; I < Items.size(); ++I) {
        EXPECT_EQ(Copy.Items(qsizetype(I)).Name, Items[I].Name);
        EXPECT_EQ(Copy.Items(qsizetype(I)).Value, Items[I].Value);
    }
}

// A lone empty item is written as a pair of quotes, since nothing at all already stands for an
// empty list. With two or more items the commas show the empty ones.
TEST(CommaText, EmptyItemsAndTrailingCommas) {
    struct Case {
        QStringList Items;
        QString Text;
    } Cases[] = {
        {{}, u""_s},
        {{u""_s}, uR"("")"_s},
        {{u"a"_s, u""_s}, u"a,"_s},
        {{u""_s, u"a"_s}, u",a"_s},
        {{u"a"_s, u""_s, u"b"_s}, u"a,,b"_s},
        {{uR"(")"_s}, uR"("""")"_s},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(StringsToCommaText(C.Items), C.Text);
        EXPECT_EQ(CommaTextToStrings(C.Text), C.Items) << C.Text.toStdString();
    }
    // Only a comma at the very end adds an empty item.
    EXPECT_EQ(CommaTextToStrings(u"a, "_s), QStringList({u"a"_s}));
    // A nul separates items just as a blank does, and does not end the text.
    EXPECT_EQ(CommaTextToStrings(QString::fromLatin1("a\0b", 3)), QStringList({u"a"_s, u"b"_s}));
}

TEST(SyncObject, ThreadSafeListsSerialiseNestedOperations) {
    TPropertyList List;
    EXPECT_FALSE(List.ThreadSafe());
    // Switched on before the threads start and off after both have joined, so the lock never
    // changes while another thread may be using it.
    List.SetThreadSafe(true);
    EXPECT_TRUE(List.ThreadSafe());
    auto Fill = [&List](const QString& Prefix) {
        for (int I = 0; I < 300; ++I)
            List.Add(Prefix + QString::number(I), u"v"_s); // Add locks again inside IndexOf
    };
    std::thread First(Fill, QStringLiteral("a")), Second(Fill, QStringLiteral("b"));
    First.join();
    Second.join();
    // The prefixes keep the names distinct, so 2 * 300 adds must give 600 entries; a lost update
    // would leave fewer.
    EXPECT_EQ(List.Count(), 600);
    List.SetThreadSafe(false);
    EXPECT_FALSE(List.ThreadSafe());
    EXPECT_TRUE(List.TryLock());
}
