// Fixture of the node database suites: the operation dialog's ground plus a node folder holding two groups
// of three nodes each, and helpers that find controls and act on modal dialogs.
#pragma once

#include "opdlg_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

class NodeDBTest : public OpDlgTest
{
protected:
    void SetUp() override
    {
        OpDlgTest::SetUp();
        TechNodeFolder = Work() + u"Nodes/"_s;
        QDir().mkpath(TechNodeFolder);
        WriteDatabase();
        CurGroup = 0;
        CurNode = 0;
    }

    // Group 1 "Полочка" with nodes "Вытачки", "Карман", "Шлица"; group 2 "Спинка" with "Воротник",
    // "Манжета", "Пояс". Node k of a group holds k operations named "<node> <i>".
    static void WriteDatabase()
    {
        WriteGroup(1, u"Полочка"_s, {NewOp(u"Стачать вытачки"_s, 1)});
        WriteGroup(2, u"Спинка"_s, {NewOp(u"Стачать средний шов"_s, 1)});
        const QStringList names[] = {{u"Вытачки"_s, u"Карман"_s, u"Шлица"_s},
                                     {u"Воротник"_s, u"Манжета"_s, u"Пояс"_s}};
        for (int32_t g = 1; g <= 2; ++g)
            for (int32_t n = 1; n <= 3; ++n)
                WriteNode(g, n, names[g - 1][n - 1], n);
        QFile::remove(GetNodeFileName(1, 4));
        QFile::remove(GetNodeFileName(2, 4));
    }

    static void WriteNode(int32_t g, int32_t n, const QString &name, int32_t ops)
    {
        auto node = std::make_unique<Ops>();
        ClearAllOps(*node);
        node->o.Edit(0).OpName = name;
        node->o.Edit(0).OpType = 2;
        for (int32_t i = 1; i <= ops; ++i) {
            ++node->NumberOpers;
            Op op = NewOp(name + u' ' + QString::number(i), i);
            op.OpNum = i;
            node->o.Renew(i, op);
        }
        ASSERT_TRUE(SaveGroupNode(g, n, *node));
    }

    static QStringList NodesOf(int32_t g)
    {
        QStringList names;
        ListGroupNodes(g, names);
        return names;
    }

    template <class T> static T *Find(QWidget &w, const char *name)
    {
        T *child = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void Click(QWidget &w, const char *name)
    {
        auto *button = Find<QPushButton>(w, name);
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }
    // Runs the action on the modal dialog once its loop has started.
    template <class T> static void WhenModal(std::function<void(T &)> action)
    {
        QTimer::singleShot(0, [action] {
            auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
        });
    }
};
