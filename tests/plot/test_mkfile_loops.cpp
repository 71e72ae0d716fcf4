#include "krv_test.h"

#include "mk_file.h"
#include "mkfile_fixture.h"

// The full marker's file cut at every line end: each cut is refused whole, nothing crashes.
TEST(MarkerFileLoops, EveryCutAtALineEndIsRefused)
{
    auto fm = FullMarkerForFile();
    UnicodeModels = true;
    const QByteArray bytes = BuildMarkerFile(*fm, true);
    auto back = std::make_unique<fullmark>();
    int32_t cuts = 0;
    for (qsizetype at = bytes.indexOf('\n'); at >= 0 && at + 1 < bytes.size(); at = bytes.indexOf('\n', at + 1)) {
        SCOPED_TRACE(at);
        EXPECT_FALSE(ReadMarkerBytes(*back, bytes.left(at + 1)));
        EXPECT_EQ(back->frame.nn, 0);
        ++cuts;
    }
    EXPECT_GT(cuts, 40);
    EXPECT_TRUE(ReadMarkerBytes(*back, bytes));
}
