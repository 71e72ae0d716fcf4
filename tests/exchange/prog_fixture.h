// A piece-program data module per test (language files loaded), with helpers that translate a text and place elements by hand.
#pragma once

#include "krv_test.h"

#include "pp_prog.h"

#include "d_baseinit.h"
#include "d_msg.h"

#include <QStringList>

#include <initializer_list>
#include <memory>
#include <utility>

class ProgTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        // The language files of the source tree, so that error boxes carry their texts.
        ProgDir = SourcePath(QStringLiteral("lang/"));
        InitTexts();
        data = std::make_unique<TPRGData>();
    }
    void TearDown() override
    {
        data.reset();
        DoneTexts();
        KrvTest::TearDown();
    }

    // Translates the text; an expected error box must have been queued before.
    void Run(const QStringList &lines)
    {
        data->cprog.prg = lines;
        data->TranslateProg();
    }

    // An element whose points are the named points given, as if a line had built it.
    element &AddElement(etype kind, std::initializer_list<std::pair<const char *, std::pair<float, float>>> points)
    {
        element &e = data->cprog.elem[++data->cprog.nelem];
        e = element();
        e.itx = kind;
        for (const auto &[name, xy] : points) {
            detpoint p;
            p.x = xy.first;
            p.y = xy.second;
            SetPointIds(p, QString::fromLatin1(name));
            e.spx.pv.push_back(p);
        }
        e.spx.npoint = int32_t(e.spx.pv.size());
        if (!e.spx.pv.empty())
            e.l1 = e.spx.pv.front();
        e.spx.icmd = data->cprog.nelem;
        return e;
    }
    void AddPoint(const char *name, float x, float y) { AddElement(etype::prgpointxy, {{name, {x, y}}}); }

    std::unique_ptr<TPRGData> data;
};
