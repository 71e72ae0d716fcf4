// The long loop over the operation database: every shortening of the group and node fixtures. A CTest test
// of its own, so it runs beside the rest of the suite.
#include "techdb_fixture.h"

#include "dn_opsdb.h"

#include <algorithm>

// Every shortening of every fixture file, line by line: no crash, and a failed read leaves an empty document.
TEST_F(TechDBTest, EveryTruncationReadsSafely)
{
    TCountedBoxes boxes;
    SetDialogService(&boxes);
    const std::pair<const char *, bool> files[] = {
        {"TechDB/#wOpsDB.1", false}, {"TechDB/#wOpsDB.2", false}, {"Nodes/#wNd_1.1", true}};
    for (const auto &[file, withNumbers] : files) {
        const QByteArray bytes = ReadBytes(Fixture(QString::fromLatin1(file)));
        // At every line end, and inside the line before it.
        for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n', end + 1)) {
            for (const qsizetype size : {end + 1, std::max<qsizetype>(end - 3, 0)}) {
                const QString name = WriteFile(QStringLiteral("cut.dat"), bytes.left(size));
                Ops doc;
                int32_t count = 0;
                if (!ReadOpsDBFile(name, doc, count, withNumbers, false)) {
                    EXPECT_EQ(count, 0);
                    EXPECT_EQ(doc.NumberOpers, 0);
                }
            }
        }
    }
    SetDialogService(&Dialogs());
    EXPECT_GT(boxes.boxes, 0);
}
