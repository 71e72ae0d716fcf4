// A fresh home as a first start lays it out from the repository's data/: the main window opens on the sample
// technology of the straight skirt, with the sample's databases of operations, nodes, machines and threads.
#pragma once

#include "mainwin_fixture.h"

#include "dt_norm.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>

#include <functional>

class SampleHomeTest : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        LayOutDefaultData();
    }

    // The product's norm time and cost as every total sums them: over the operations of the document.
    struct TProductSums {
        float Time = 0;
        float Price = 0;
    };
    static TProductSums ProductSums(const Ops &doc)
    {
        TProductSums s;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            if (doc.o[std::size_t(i)].OpType == 1) {
                s.Time += GetOpNormTime(doc.o[std::size_t(i)]);
                s.Price += GetOpPrice(doc.o[std::size_t(i)]);
            }
        return s;
    }

    // Runs the action on the modal dialog of that class once its loop has started.
    template <class T> static void OnModal(std::function<void(T &)> action)
    {
        QTimer::singleShot(0, [action] {
            auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
        });
    }
    template <class T> static T *FindIn(QWidget &w, const char *name)
    {
        T *child = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // The document line whose name holds the text, 0 when there is none.
    static int32_t LineOf(const Ops &doc, const QString &namePart)
    {
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            if (doc.o[std::size_t(i)].OpName.contains(namePart))
                return i;
        return 0;
    }
};
