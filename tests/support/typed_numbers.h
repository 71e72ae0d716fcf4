// A number box of a dialog given what a user may type: a text that is no number ("1x", or a whole number too
// long for its box) is named in a warning and the dialog stays open with nothing stored; an empty box reads
// as 0, unless its figure is required, when it is refused so too; a number out of range is taken at the
// nearest limit, which the box then shows.
#pragma once

#include "control_states.h"
#include "krv_test.h"
#include "scripted_dialogs.h"

#include <QLineEdit>

#include <functional>

// One box and what it shows after OK for the typed texts "", "-5" and "99999999999" (an empty box stays
// empty where 0 is in range); nullptr where the text is refused.
struct TBoxCase {
    const char *name;
    const char *box;
    const char *blank, *negative, *huge;
};

// A dialog shown for one typed text: its box, its OK, and whether OK closed it.
struct TShownDialog {
    QLineEdit *box = nullptr;
    std::function<void()> ok;
    std::function<bool()> closed;
};

// Types each text into the box and presses OK, checking what the user is told, what the box shows and what
// was stored.
inline void TypeEachText(const QString &home, ScriptedDialogs &dialogs, const TBoxCase &c,
                         const std::function<TShownDialog(const char *box)> &show)
{
    const struct {
        const char *text;
        const char *shown; // nullptr: refused
    } typed[] = {{"1x", nullptr}, {"", c.blank}, {"-5", c.negative}, {"99999999999", c.huge}};
    for (const auto &t : typed) {
        SCOPED_TRACE(testing::Message() << c.name << ", typed \"" << t.text << "\"");
        TShownDialog d = show(c.box);
        ASSERT_NE(d.box, nullptr);
        const auto before = FilesBelow(home);
        const size_t boxes = dialogs.Boxes().size();
        d.box->setText(QString::fromLatin1(t.text));
        if (!t.shown)
            dialogs.ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QString::fromLatin1(t.text));
        d.ok();
        dialogs.CheckAllUsed();
        if (!t.shown) {
            EXPECT_FALSE(d.closed()) << "the dialog closed on a refused text";
            EXPECT_EQ(d.box->text(), QString::fromLatin1(t.text)) << "the typed text is kept for mending";
            EXPECT_EQ(ChangedFiles(before, FilesBelow(home)), QStringList()) << "a refused OK stored";
        } else {
            EXPECT_EQ(dialogs.Boxes().size(), boxes) << "a number was refused";
            EXPECT_TRUE(d.closed());
            EXPECT_EQ(d.box->text(), QString::fromLatin1(t.shown));
        }
    }
}
