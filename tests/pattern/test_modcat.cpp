/*
 * Exercises the model catalogue from the scan of a base folder to what the user sees. A scan
 * yields entries such as "COAT.$DCG&=date"; filtering turns them into display entries whose first
 * character marks the kind or a failed status, and those entries in turn select a model or get
 * drawn. Mask, kinds and filter switches live in the shared ModelCatalogue and settings in RegIni,
 * so each step works on what earlier lines set there. Expected message boxes are queued with
 * Dialogs() before the call that shows them. Separate tests cover bases, pictures, text files and
 * the recent-model list.
 */
#include "awkward_texts.h"
#include "catalog_fixture.h"

#include <QImage>
#include <QPainter>

namespace
{

// The file date of 14.12.2026 12:00:00, as every status file of the catalogue fixture holds it.
const QString FixtureDate = QStringLiteral("1569611776");

} // namespace

// ---- masks and filters --------------------------------------------------------------------------------

TEST_F(CatalogTest, ModelMasks)
{
    // The cases fix the mask rules: outer spaces are ignored in mask and name, letter case does
    // not count, and a blank mask matches everything. A mask without a star need not cover the
    // whole name: "ab" matches CAB, while " ab*" is tied to the start and does not.
    struct Case {
        const char *mask;
        const char *name;
        bool match;
    } cases[] = {
        {"*", "CAB", true},     {"", "CAB", true},     {"   ", "CAB", true},   {" ab*", "ABC", true},
        {" ab*", "CAB", false}, {"*ab", "CAB", true},  {"*ab", "ABC", false},  {"ab", "CAB", true},
        {"*b*", "abc", true},   {"*x*", "ABC", false}, {"abc", " abc ", true}, {"abcd", "ABC", false},
        {"**", "ANY", true},    {"c*", "coat", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.name);
        // MatchesModelMask takes only the name and tests it against the mask stored here, so the
        // order of these two calls matters.
        SetModelMask(QString::fromLatin1(c.mask));
        EXPECT_EQ(MatchesModelMask(QString::fromLatin1(c.name)), c.match);
    }
    // An empty text leaves the mask that shows everything, and the combo offers each mask once.
    TModelCombo combo;
    // Traced: "  CO*" is trimmed and becomes row 0, the second "CO*" finds that row and adds
    // nothing, and the empty text becomes "*" in row 1, which stays selected.
    SetModelMaskCombo(combo, QStringLiteral("  CO*"));
    SetModelMaskCombo(combo, QStringLiteral("CO*"));
    SetModelMaskCombo(combo, QString());
    EXPECT_EQ(combo.items, QStringList({"CO*", "*"}));
    EXPECT_EQ(ModelCatalogue.mask, "*");
    EXPECT_EQ(combo.itemIndex, 1);
}

TEST_F(CatalogTest, ListFilters)
{
    // A full list as a scan writes it: the head line, folder models with status letters, a packed and a
    // backup model with file dates, and a file that is no model.
    const QStringList list = {"1.?",     "COAT.$DCG&=1", "DRESS.$X#T=2", "SKIRT.$RTP=3", "PACK.@=4",
                              "OLD.~=5", "notes.?",      "FOLDER.$=",    "My.Coat.$T=6"};
    // Mask and kinds decide whether an entry is listed at all; the letters only judge folder
    // models, and hide decides whether a failing one is dropped or kept with "-" in front. With
    // mask "s*" and letter "&", SKIRT fails the status and shows as "-SKIRT", but COAT fails the
    // mask and is gone even though hide is false.
    struct Case {
        const char *name;
        const char *mask;
        const char *kinds;
        const char *letters;
        bool hide;
        QStringList shown;
    } cases[] = {
        {"everything",
         "*",
         "",
         "",
         true,
         {" COAT", " DRESS", " FOLDER", " My.Coat", " SKIRT", "@PACK", "~OLD"}},
        {"folder models", "*", "$", "", true, {" COAT", " DRESS", " FOLDER", " My.Coat", " SKIRT"}},
        {"packed and backup", "*", "@~", "", true, {"@PACK", "~OLD"}},
        {"technology", "*", "$", "T", true, {" DRESS", " My.Coat", " SKIRT"}},
        {"two letters; packed and backup models have no status",
         "*",
         "",
         "T#",
         true,
         {" DRESS", "@PACK", "~OLD"}},
        {"failed ones kept",
         "*",
         "$",
         "T",
         false,
         {" DRESS", " My.Coat", " SKIRT", "-COAT", "-FOLDER", "@PACK", "~OLD"}},
        {"mask", "*ss", "", "", true, {" DRESS"}},
        {"mask and status", "s*", "", "&", false, {"-SKIRT"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetModelMask(QString::fromLatin1(c.mask));
        ModelCatalogue.kinds = QString::fromLatin1(c.kinds);
        QStringList out;
        // Several letters must all be present: with "T#" DRESS (X#T) passes and SKIRT (RTP) does
        // not. The name ends at the last dot, so "My.Coat.$T=6" gives My.Coat. The results come
        // out in character order, which puts the groups in the order space, "-", "@", "~".
        FilterModelList(list, QString::fromLatin1(c.letters), c.hide, out);
        EXPECT_EQ(out, c.shown);
    }
}

TEST_F(CatalogTest, FilterSwitches)
{
    dlgprocessor dp = Selection();
    EXPECT_FALSE(AnyModelListFilter(dp));
    // Set in the order R, locked, but read back as "#R": the letters follow a fixed order, not the
    // order of switching.
    ModelCatalogue.filters[FilterR] = true;
    ModelCatalogue.filters[FilterLocked] = true;
    EXPECT_EQ(ModelListFilterLetters(), "#R");
    // The technology filter replaces the letters chosen before instead of joining them, and the
    // "&" filter below replaces it in the same way.
    SetModelListTechFilter(true);
    EXPECT_EQ(ModelListFilterLetters(), "T");
    SetModelListOvoFilter(true);
    EXPECT_EQ(ModelListFilterLetters(), "&");
    EXPECT_TRUE(AnyModelListFilter(dp));
    ClearModelListFilter();
    // The status flag of the selection counts as a filter by itself, even with all the switches of
    // the catalogue cleared.
    dp.cm.showstatus = true;
    EXPECT_TRUE(AnyModelListFilter(dp));
}

// ---- status letters and the list of a base ------------------------------------------------------------

TEST_F(CatalogTest, StatusLettersOfTheFixtureBase)
{
    CopyBase("catalog");
    // The checks value limits which extra marks are looked for, and 0 looks for all of them. DRESS
    // gives "X#T" with 0 but "XT" with CheckTech, as the lock is not asked for; COAT loses its "&"
    // under CheckLock while D, C and G stay.
    struct Case {
        const char *model;
        int32_t checks;
        QString letters;
        bool damaged;
    } cases[] = {
        {"COAT", 0, "DCG&=" + FixtureDate, false},
        {"DRESS", 0, "X#T=" + FixtureDate, false},  // technology by status bit, lock by its file
        {"SKIRT", 0, "RTP=" + FixtureDate, false},  // old-form technology file, a "pnm" file
        {"JACKET", 0, "DCT=" + FixtureDate, false}, // "3.TCH" and "jacket.INF" in another case
        {"DRESS", CheckTech, "XT=" + FixtureDate, false},
        {"SKIRT", CheckPnm | CheckLock, "RP=" + FixtureDate, false},
        {"COAT", CheckLock, "DCG=" + FixtureDate, false},
        {"EMPTY", 0, "=", false},
        {"BROKEN", 0, "=", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.checks));
        modelnamer namer = Namer(QString::fromLatin1(c.model));
        QString error;
        // EMPTY and BROKEN both return a bare "=", so the error text is the only thing that tells
        // a model without status from one with a damaged status file.
        EXPECT_EQ(ModelStatusLetters(namer, c.checks, false, &error), c.letters);
        EXPECT_EQ(!error.isEmpty(), c.damaged);
    }
}

TEST_F(CatalogTest, FullScanOfABaseShowsOneBoxForAllDamagedStatusFiles)
{
    CopyBase("catalog");
    dlgprocessor dp = Selection();
    // BAD and BROKEN both have damaged status files: one box names both.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, "BAD.inf, BROKEN.inf");
    QStringList list;
    // Starts with the opposite of the expected value, so the check below proves that the call sets
    // it.
    bool fromCache = true;
    BuildModelList(dp, list, fromCache, true);
    EXPECT_FALSE(fromCache);
    EXPECT_TRUE(dp.cm.fullist);
    ASSERT_EQ(Dialogs().Boxes().size(), 1u);
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first(), "1.?");
    EXPECT_TRUE(list.contains("COAT.$DCG&=" + FixtureDate));
    EXPECT_TRUE(list.contains("BROKEN.$="));
    EXPECT_TRUE(list.contains("EMPTY.$="));
    // Finds an entry by its beginning, for entries whose date the test does not know; an empty
    // string means there is none.
    const auto entryStarting = [&list](const QString &head) {
        for (const QString &e : list)
            if (e.startsWith(head))
                return e;
        return QString();
    };
    // "PACK.@=" is 7 characters long, so a longer entry must carry a date after the "=". The
    // limits 6 and 8 below are the lengths of "OLD.~=" and "notes.?=" in the same way.
    EXPECT_TRUE(entryStarting("PACK.@=").size() > 7);
    EXPECT_TRUE(entryStarting("OLD.~=").size() > 6);
    EXPECT_TRUE(entryStarting("notes.?=").size() > 8);

    // The list is kept as the base's cache in the work folder, in UTF-16.
    const QString cache = Work() + "KORVANTI_BASE_PATH.mdx";
    ASSERT_TRUE(QFile::exists(cache));
    // FF FE is the byte order mark of little-endian UTF-16.
    EXPECT_TRUE(ReadBytes(cache).startsWith("\xFF\xFE"));

    // With fast search on the cache stands for the folder: a model added since is not seen.
    QDir().mkpath(Base() + "/NEW.$");
    RegIni->WriteBool("common", "modelfastsearch", true);
    QStringList cached;
    // No box is queued here: answering from the cache does not read the damaged status files
    // again.
    BuildModelList(dp, cached, fromCache, true);
    EXPECT_TRUE(fromCache);
    EXPECT_EQ(cached, list);
    EXPECT_TRUE(dp.cm.fullist);

    // A full rescan reads the folder whatever the setting says.
    TModelListBox box;
    // The rescan does read the damaged status files again, so it needs a box of its own. The total
    // of 2 below is one box for each of the two real scans and none for the cached list.
    Dialogs().ExpectBox(TMsgKind::Error);
    RescanModelListFull(box, dp, list);
    EXPECT_TRUE(list.contains("NEW.$="));
    EXPECT_EQ(box.label, "+ " + Base());
    EXPECT_EQ(Dialogs().Boxes().size(), 2u);
}

TEST_F(CatalogTest, ShortListAndMissingBase)
{
    CopyBase("catalog");
    dlgprocessor dp = Selection();
    // The short list is made of names alone: its head line is "0.?" instead of "1.?", and its
    // entries end after the kind character, without letters, "=" or date. No status file is read,
    // so no error box is expected.
    dp.cm.useshortlist = true;
    QStringList list;
    bool fromCache = false;
    BuildModelList(dp, list, fromCache, true);
    EXPECT_FALSE(dp.cm.fullist);
    EXPECT_EQ(list.first(), "0.?");
    EXPECT_TRUE(list.contains("COAT.$"));
    EXPECT_TRUE(list.contains("PACK.@"));

    dp.cm.cpath = Home() + "nothing-here";
    dp.cm.useshortlist = false;
    // The list still holds the short entries of the call before; a base folder that does not exist
    // must replace them with the head line alone, not leave old models on view.
    BuildModelList(dp, list, fromCache, true);
    EXPECT_EQ(list, QStringList({"1.?"}));
}

TEST_F(CatalogTest, ListCacheNeverLeavesTheWorkFolder)
{
    CopyBase("catalog");
    // The path id becomes the file name of the cache. An id with a separator or ".." gets an empty
    // name, which means that no cache is kept for it.
    struct Case {
        const char *pathid;
        bool cached;
    } cases[] = {{"SHOP", true}, {"../ESCAPE", false}, {"..", false},
                 {"A/B", false}, {"A\\B", false},      {"/tmp/x", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pathid);
        dlgprocessor dp = Selection();
        dp.cm.pathid = QString::fromLatin1(c.pathid);
        const QString name = ModelListCacheFileName(dp);
        EXPECT_EQ(!name.isEmpty(), c.cached);
        if (c.cached) {
            EXPECT_EQ(name, Work() + "SHOP.mdx");
        }
        QStringList list;
        bool fromCache = false;
        // The list is built for refused ids as well, so that the checks after the loop look at
        // what really reached the disk and not only at the returned name. "../ESCAPE" joined to
        // the work folder would land one level above it.
        BuildModelList(dp, list, fromCache, false);
    }
    EXPECT_FALSE(QFile::exists(Home() + "ESCAPE.mdx"));
    EXPECT_FALSE(QFile::exists(Home() + "KORVANTI.mdx"));
    EXPECT_EQ(QDir(Work()).entryList({"*.mdx"}), QStringList({"SHOP.mdx"}));
}

TEST_F(CatalogTest, ListBoxRefillsAndEntries)
{
    CopyBase("catalog");
    dlgprocessor dp = Selection("SKIRT");
    TModelListBox box;
    QStringList list;
    Dialogs().ExpectBox(TMsgKind::Error);
    SetModelListTechFilter(true);
    // Adds packed models to the kinds, which is why kinds reads "$@" after the rescan and PACK is
    // listed although it has no technology letter.
    ModelCatalogue.showPacked = true;
    RescanModelList(box, dp, list);
    EXPECT_FALSE(ModelCatalogue.rescan);
    EXPECT_FALSE(ModelCatalogue.busy);
    EXPECT_EQ(ModelCatalogue.kinds, "$@");
    // Status filters judge folder models only.
    EXPECT_EQ(box.items, QStringList({" DRESS", " JACKET", " SKIRT", "@PACK"}));
    // The row of the selection's model, SKIRT, is found again in the filtered list.
    EXPECT_EQ(box.itemIndex, 2);
    // The search ignores the mark in front of an entry and spaces around the name. COAT is in the
    // base but was filtered out for lack of a "T", so it has no row.
    EXPECT_EQ(FindModelListEntry(box.items, " JACKET "), 1);
    EXPECT_EQ(FindModelListEntry(box.items, "COAT"), -1);

    // Without a rescan request the list is rebuilt by names only.
    ClearModelListFilter();
    // Clearing the filter leaves showPacked on, so PACK stays in the box while OLD, a backup, is
    // still left out.
    RefillModelList(box, dp, list);
    EXPECT_TRUE(list.contains("COAT.$"));
    EXPECT_TRUE(box.items.contains("@PACK"));
    EXPECT_FALSE(box.items.contains("~OLD"));
    EXPECT_EQ(box.label, "+ " + Base());

    // A short list gets the status letters of the selection's model on refresh.
    dp.cm.useshortlist = true;
    // The label starts with "+ " for the names-only list above and with "- " once useshortlist is
    // set, so it tells the list mode, not whether entries carry letters.
    RefillModelList(box, dp, list);
    EXPECT_EQ(box.label, "- " + Base());
    QString text;
    SetModelByListEntry(dp, " COAT");
    // Only the entry of the selected model is read again: COAT gains its letters and date while
    // DRESS stays a bare name.
    RefreshModelListEntry(list, dp, false, text);
    EXPECT_EQ(text, "Coat");
    EXPECT_TRUE(list.contains("COAT.$DCG&=" + FixtureDate));
    EXPECT_TRUE(list.contains("DRESS.$"));
}

TEST_F(CatalogTest, ListEntriesSetTheModel)
{
    // The first character alone picks the type, and "-" selects the same folder model as a space.
    // A backup lies in a ".BAK" folder, but a packed model gets the same ".$" path as a folder
    // model. An entry with no name after the mark must leave the path empty, not pointing at the
    // base itself.
    struct Case {
        const char *entry;
        modeltype type;
        const char *name;
        QString folder;
    } cases[] = {{" COAT", DBModel, "COAT", "/COAT.$"},
                 {"-COAT", DBModel, "COAT", "/COAT.$"},
                 {"~OLD", BAKModel, "OLD", "/OLD.BAK"},
                 {"@PACK", PackModel, "PACK", "/PACK.$"},
                 {" ", UnKnownModel, "", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        dlgprocessor dp = Selection();
        SetModelByListEntry(dp, QString::fromLatin1(c.entry));
        EXPECT_EQ(dp.cm.mtype, c.type);
        EXPECT_EQ(dp.cm.name, c.name);
        EXPECT_EQ(dp.cm.cmodpath, c.folder.isEmpty() ? QString() : Base() + c.folder);
    }
}

// ---- bases --------------------------------------------------------------------------------------------

TEST_F(CatalogTest, ModelBases)
{
    TwoBases();
    // The count leaves out the common base, which has index 0; the list therefore holds three
    // names for a count of 2.
    EXPECT_EQ(ModelBaseCount(), 2);
    QStringList list;
    FillModelBaseList(list, false);
    EXPECT_EQ(list, QStringList({"Common", "Shop", "Archive"}));
    FillModelBaseList(list, true);
    EXPECT_EQ(list, QStringList({"Common", "Archive"}));
    // Sorting changes only the order of the names shown. Archive comes first in the sorted list
    // but keeps base index 2, so a row number must not be used as a base index.
    RegIni->WriteBool("Parts", "SortParts", true);
    FillModelBaseList(list, false);
    EXPECT_EQ(list, QStringList({"Archive", "Common", "Shop"}));
    EXPECT_EQ(FindModelBaseByName("Common"), 0);
    EXPECT_EQ(FindModelBaseByName("Archive"), 2);
    EXPECT_EQ(FindModelBaseByName("archive"), -1);
    EXPECT_EQ(GetModelBaseName(-1), "");
    // A damaged count never makes a lookup walk millions of settings.
    for (const char *count : {"2147483647", "-2147483648", "$7FFFFFFF"}) {
        SCOPED_TRACE(count);
        // The values are the largest and smallest 32-bit integers, the largest also in Pascal's
        // hexadecimal form. Each must be brought into the range 0 to MaxModelBases before a loop
        // runs over it.
        RegIni->WriteString("Parts", "NParts", count);
        EXPECT_LE(ModelBaseCount(), MaxModelBases);
        EXPECT_GE(ModelBaseCount(), 0);
        EXPECT_EQ(FindModelBaseByName("none"), -1);
    }
    // Puts the real count back, as the lookups below depend on it.
    RegIni->WriteInteger("Parts", "NParts", 2);

    dlgprocessor dp = Selection("COAT");
    // Changing the base also rebuilds the path of the selected model and moves the global
    // CurModelDir, so the three stay in step.
    SetModelBase(dp, 1);
    EXPECT_EQ(dp.cm.cpath, Home() + "shop");
    EXPECT_EQ(dp.cm.pathid, "SHOP");
    EXPECT_TRUE(dp.cm.stpath);
    EXPECT_EQ(dp.cm.cmodpath, Home() + "shop/COAT.$");
    EXPECT_EQ(CurModelDir, Home() + "shop");

    // Ids are compared without regard to case and outer spaces, unlike the base names above, where
    // "archive" is not found.
    dp.cm.pathid = " archive ";
    EXPECT_TRUE(ResolveModelBase(dp));
    EXPECT_EQ(dp.cm.bpath, 2);
    dp.cm.pathid = "GONE";
    // An unknown id returns false but still leaves a usable selection: index, id and folder are
    // all set to those of the common base.
    EXPECT_FALSE(ResolveModelBase(dp));
    EXPECT_EQ(dp.cm.bpath, 0);
    EXPECT_EQ(dp.cm.pathid, "KORVANTI_BASE_PATH");
    EXPECT_EQ(dp.cm.cpath, Base());
}

TEST_F(CatalogTest, BaseCombo)
{
    TwoBases();
    RegIni->WriteBool("Parts", "SortParts", true);
    TModelCombo combo;
    dlgprocessor dp = Selection("COAT");
    // With sorting on, base 2 stands in row 0 of the combo; filling it must select by base and
    // leave bpath at 2.
    SetModelBase(dp, 2);
    FillModelBaseCombo(combo, dp, false);
    EXPECT_EQ(combo.text, "Archive");
    EXPECT_EQ(dp.cm.bpath, 2);

    // Chosen by its folder when the id names no item (a base renamed since).
    dp.cm.pathid = "OLD NAME";
    // The trailing slash is deliberate: the folder must still be recognised as that of Shop.
    dp.cm.cpath = Home() + "shop/";
    SelectModelBaseInCombo(combo, dp);
    EXPECT_EQ(combo.text, "Shop");

    SetModelBaseByFolder(combo, dp, Home() + "archive");
    EXPECT_EQ(dp.cm.bpath, 2);
    EXPECT_EQ(combo.text, "Archive");
    // An empty folder means the common base, while a folder that belongs to no base gives index
    // -1, keeps the folder itself and clears stpath.
    SetModelBaseByFolder(combo, dp, QString());
    EXPECT_EQ(dp.cm.bpath, 0);
    EXPECT_EQ(combo.text, "Common");
    SetModelBaseByFolder(combo, dp, Home() + "elsewhere");
    EXPECT_EQ(dp.cm.bpath, -1);
    EXPECT_FALSE(dp.cm.stpath);
    EXPECT_EQ(dp.cm.cpath, Home() + "elsewhere");
    SelectModelBaseInCombo(combo, dp);
    EXPECT_EQ(combo.itemIndex, -1);
    EXPECT_EQ(dp.cm.pathid, "");
}

// ---- status texts and drawing -------------------------------------------------------------------------

TEST_F(CatalogTest, StatusLevelsAndTexts)
{
    // D, C and G count one each and X takes one away; other letters do not count. "XC" gives 1 - 1
    // = 0, "XDCG" gives 3 - 1 = 2, and "DCG#T&P" stays at 3.
    struct Case {
        const char *status;
        int32_t level;
    } levels[] = {{"", 0},   {"X", -1},  {"XC", 0},      {"C", 1},   {"D", 1},
                  {"DC", 2}, {"DCG", 3}, {"DCG#T&P", 3}, {"XDCG", 2}};
    for (const Case &c : levels) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(StatusLevel(QString::fromLatin1(c.status)), c.level);
    }

    const QStringList list = {"1.?",
                              "COAT.$DCG#=" + FixtureDate,
                              "DRESS.$X=",
                              "SKIRT.$DC=" + FixtureDate,
                              "OLD.~=" + FixtureDate,
                              "PACK.@=" + FixtureDate};
    // Kind 0 looks for a "$" entry, 1 for "@" and 2 for "~", and both name and kind must match:
    // OLD is found as 2 but not as 0. A missing date is ten spaces, as wide as "14.12.2026".
    struct Text {
        const char *name;
        int32_t kind;
        bool found;
        QString letters, date, state;
    } texts[] = {
        {"COAT", 0, true, "DCG#", "14.12.2026", " (OK) "},
        {"DRESS", 0, true, "X", "          ", ParenText(SysMsg("s112"))},
        {"SKIRT", 0, true, "DC", "14.12.2026", ParenText(SysMsg("s113") + " " + SysMsg("s114"))},
        {"OLD", 2, true, "", "14.12.2026", ""},
        {"OLD", 0, false, "", "          ", ""},
        {"PACK", 0, false, "", "          ", ""},
        // A packed model has no status, even beside a folder model of its name.
        {"COAT", 1, false, "", "          ", ""},
    };
    for (const Text &t : texts) {
        SCOPED_TRACE(t.name);
        QString date, state, letters;
        EXPECT_EQ(GetModelStatusTexts(list, QString::fromLatin1(t.name), date, state, t.kind, letters),
                  t.found);
        EXPECT_EQ(letters, t.letters);
        // The number is a packed DOS date: 1569611776 is 0x5D8E6000, and its upper word 0x5D8E
        // holds year 46 counted from 1980, month 12 and day 14.
        EXPECT_EQ(date, t.date);
        EXPECT_EQ(state, t.state);
    }
}

namespace
{

// Pixels of the region that differ from the background.
int Inked(const QImage &image, const QRect &region)
{
    // QRect's bottom and right are the last row and column inside it, hence the "<=" in both
    // loops. Every pixel that is not pure white counts, softened edges of letters and leftover
    // grey included.
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++n;
    return n;
}

QImage DrawItem(const QString &item, const QStringList &list, bool withDate)
{
    QImage image(240, 16, QImage::Format_RGB32);
    // Grey shows up any part of the rectangle the drawing fails to clear, because Inked counts it.
    // The white set as the painter's background below is the colour it must be cleared to.
    image.fill(Qt::gray);
    QPainter p(&image);
    p.setBackground(Qt::white);
    p.setPen(Qt::black);
    DrawModelListItem(p, item, QRect(0, 0, 240, 16), list, withDate);
    return image;
}

} // namespace

TEST_F(CatalogTest, DrawsAListItemWithItsGlyph)
{
    const QStringList list = {"1.?",
                              "COAT.$DCG=" + FixtureDate,
                              "DRESS.$X=" + FixtureDate,
                              "SKIRT.$DC=" + FixtureDate,
                              "PACK.@=" + FixtureDate,
                              "EMPTY.$="};
    const QRect glyphArea(1, 2, 9, 9);
    const QRect textArea(12, 0, 100, 16);
    // Covers columns 160 to 236. The date must end there, which leaves columns 237 to 239 empty
    // for the margin checked further down.
    const QRect dateArea(160, 0, 77, 16);
    // The glyph follows the status letters in the list: DCG gives YES, X gives NO and DC gives
    // HALFYES. Packed models and entries without letters have none.
    struct Case {
        const char *item;
        const char *glyph;
    } cases[] = {{" COAT", "YES"}, {"-DRESS", "NO"}, {" SKIRT", "HALFYES"}, {"@PACK", ""}, {" EMPTY", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const QImage image = DrawItem(QString::fromLatin1(c.item), list, true);
        // The rectangle is cleared first: nothing of the grey underneath is left.
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(239, 15), qRgb(255, 255, 255));
        EXPECT_GT(Inked(image, textArea), 20);
        const QImage glyph = ModelStatusGlyph(QString::fromLatin1(c.glyph));
        // No glyph exists for this status, so its place must stay empty and there are no pixels to
        // compare.
        if (glyph.isNull()) {
            EXPECT_EQ(Inked(image, glyphArea), 0);
            continue;
        }
        // The glyph is drawn transparent at (1, 2): its opaque pixels show, the rest stays background.
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) {
                const QRgb g = glyph.pixel(x, y);
                const QRgb shown = image.pixel(1 + x, 2 + y);
                // Half-transparent pixels are blended with the background and have no simple
                // expected value, so only fully clear and fully opaque ones are compared.
                if (qAlpha(g) == 0) {
                    EXPECT_EQ(shown, qRgb(255, 255, 255)) << x << "," << y;
                } else if (qAlpha(g) == 255) {
                    EXPECT_EQ(shown, g) << x << "," << y;
                }
            }
    }
    // The date stands right-aligned, 3 pixels from the right edge, only when asked for.
    const QImage dated = DrawItem(" COAT", list, true);
    EXPECT_GT(Inked(dated, dateArea), 20);
    EXPECT_EQ(Inked(dated, QRect(237, 0, 3, 16)), 0);
    EXPECT_EQ(Inked(DrawItem(" COAT", list, false), dateArea), 0);
    // A packed model beside a folder model of its name does not show the folder model's date.
    const QStringList twins = {"1.?", "COAT.$DCG=" + FixtureDate, "COAT.@=" + FixtureDate};
    EXPECT_EQ(Inked(DrawItem("@COAT", twins, true), dateArea), 0);
    EXPECT_GT(Inked(DrawItem(" COAT", twins, true), dateArea), 20);
    EXPECT_TRUE(ModelStatusGlyph("MAYBE").isNull());
}

// ---- pictures -----------------------------------------------------------------------------------------

TEST_F(CatalogTest, ModelPicture)
{
    QDir().mkpath(Base() + "/COAT.$");
    QImage wide(324, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QImage tall(40, 100, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    modelnamer namer = Namer("COAT");
    TModelPicture picture;
    // There is no picture file yet, so the picture must be hidden.
    ShowModelPicture(picture, namer);
    EXPECT_FALSE(picture.visible);

    // The picture bitmap alone; then a thumbnail JPEG comes first.
    ASSERT_TRUE(tall.save(ModelBmpFileName(namer), "BMP"));
    ShowModelPicture(picture, namer);
    EXPECT_TRUE(picture.visible);
    // Pictures are fitted into 162 by 225 with their proportions kept, and small ones are
    // enlarged. The 40 by 100 bitmap is limited by height: 225 / 100 = 2.25 gives 90 by 225. The
    // 324 by 100 JPEG is limited by width: 162 / 324 = 0.5 gives 162 by 50.
    EXPECT_EQ(picture.shown, QSize(90, 225));
    EXPECT_EQ(picture.hint, " (90*225) ");
    ASSERT_TRUE(wide.save(ModelThumbJpgFileName(namer), "JPG"));
    ShowModelPicture(picture, namer);
    EXPECT_EQ(picture.shown, QSize(162, 50));
    // The image is kept at full size; only the size it is shown at is scaled.
    EXPECT_EQ(picture.image.size(), QSize(324, 100));

    // Both picture files are still in the folder, but a packed model must not show them.
    namer.mtype = PackModel;
    ShowModelPicture(picture, namer);
    EXPECT_FALSE(picture.visible);
}

// ---- text files of lines ------------------------------------------------------------------------------

// The UTF-16 files of lines (recent models, notes, piece programs) give every line back as written, a first
// line that begins with U+FEFF too; so do the UTF-8 files other programs write.
TEST_F(CatalogTest, TextFilesOfLinesReadBackAsWritten)
{
    QStringList lines;
    for (const TAwkwardText &a : AwkwardTexts)
        lines << a.text;
    for (const TAwkwardText &a : AwkwardTexts) {
        SCOPED_TRACE(a.name);
        QStringList written = lines;
        // Each text takes a turn as the first line, where it directly follows the byte order mark
        // and could be mistaken for part of it.
        written.move(written.indexOf(a.text), 0);
        const QString file = Work() + QStringLiteral("lines.txt");
        ASSERT_TRUE(SaveUnicodeTextLines(file, written));
        QStringList back;
        ASSERT_TRUE(LoadTextFileLines(file, back));
        EXPECT_EQ(back, written);
        const QString utf8 = WriteFile(QStringLiteral("utf8.txt"),
                                       "\xEF\xBB\xBF" + written.join(QStringLiteral("\r\n")).toUtf8());
        // Loads into the list already filled above, so this also proves that loading replaces the
        // lines instead of adding to them.
        ASSERT_TRUE(LoadTextFileLines(utf8, back));
        EXPECT_EQ(back, written);
    }
}

// ---- recent models ------------------------------------------------------------------------------------

TEST_F(CatalogTest, RecentModelsKeepFifteenInUtf16)
{
    QStringList list;
    LoadRecentModels(list);
    EXPECT_TRUE(list.isEmpty());
    dlgprocessor dp = Selection();
    for (int i = 1; i <= 16; ++i) {
        dp.cm.name = QStringLiteral("M%1").arg(i);
        // Gives the models the bases 0, 1 and 2 in turn, so a name paired with the wrong line of
        // the base file can be noticed.
        dp.cm.bpath = int16_t(i % 3);
        ASSERT_TRUE(AddRecentModel(list, dp));
    }
    ASSERT_EQ(list.size(), 15);
    EXPECT_EQ(list.first(), "M16");
    EXPECT_EQ(list.last(), "M2"); // the oldest, M1, was dropped

    // A name met again moves to the front with its new base; a name outside the ANSI code page survives.
    dp.cm.name = "M9";
    dp.cm.bpath = 2;
    AddRecentModel(list, dp);
    dp.cm.name = QString::fromUtf8("Платье Ω");
    dp.cm.bpath = 1;
    AddRecentModel(list, dp);
    // M9 only moved, but the new name made sixteen, so the oldest one left, M2, was dropped.
    EXPECT_EQ(list.size(), 15);
    EXPECT_EQ(list.mid(0, 3), QStringList({QString::fromUtf8("Платье Ω"), "M9", "M16"}));
    EXPECT_EQ(list.count("M9"), 1);

    const QByteArray names = ReadBytes(Work() + "krvmodelslist.dat");
    EXPECT_TRUE(names.startsWith("\xFF\xFE"));
    // The length is passed because the text contains zero bytes, at which a plain C string would
    // end: four UTF-16 characters make 8 bytes.
    EXPECT_TRUE(names.contains(QByteArray("M\0"
                                          "9\0\r\0\n\0",
                                          8)));
    // The base numbers stand in a second file, line by line beside the names: 1 for the newest
    // name, 2 for M9. The literal is split after the mark because "\xFE" would otherwise take the
    // digit 1 into its escape.
    EXPECT_TRUE(ReadBytes(Work() + "krvpathslist.dat")
                    .startsWith(QByteArray("\xFF\xFE"
                                           "1\0\r\0\n\0"
                                           "2\0",
                                           10)));

    QStringList loaded;
    LoadRecentModels(loaded);
    EXPECT_EQ(loaded, list);

    TModelCombo combo;
    combo.items = loaded;
    // The row in the combo is also the line in the base file, so row 1 gives M9 and its base 2.
    combo.itemIndex = 1;
    int32_t base = -1;
    QString name;
    GetRecentModelBase(combo, base, name);
    EXPECT_EQ(base, 2);
    EXPECT_EQ(name, "M9");
    // With no row chosen both results are reset, so the values of the call before do not linger.
    combo.itemIndex = -1;
    GetRecentModelBase(combo, base, name);
    EXPECT_EQ(base, 0);
    EXPECT_EQ(name, "");

    // Files that disagree in length start both lists afresh.
    QStringList shorter = loaded.mid(0, 4);
    dp.cm.name = "NEW";
    dp.cm.bpath = 0;
    // Four names face fifteen stored base numbers, and nothing tells which belong together. Both
    // lists are emptied before the new model is added, so that no name is paired with a wrong
    // base.
    AddRecentModel(shorter, dp);
    EXPECT_EQ(shorter, QStringList({"NEW"}));
    LoadRecentModels(loaded);
    EXPECT_EQ(loaded, QStringList({"NEW"}));
}
