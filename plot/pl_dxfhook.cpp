#include "pl_dxfhook.h"

#include "d_marks.h"
#include "pl_dxf.h"
#include "v_hooks.h"
#include "v_setup.h"

namespace
{

class DXFExportWriter final : public TDXFExportWriter
{
public:
    bool Open(QIODevice *dev) override
    {
        ReadAcadSetup();
        AttachDXFDevice(file_, dev);
        // The pieces land wherever the model lies and on layers of the export's own: the header and the layer
        // table are written last, from what was drawn.
        BeginHeldDXFEntities(file_);
        return file_.Good();
    }
    void SetNumberFactor(float factor) override { SetDXFCoordFactor(factor); }
    bool WriteText(const QString &text, int32_t layer, float x, float y, float angle, float height) override
    {
        return WriteDXFText(file_, text, layer, x, y, angle, height);
    }
    bool WriteDet(DetRec &d) override
    {
        // The export writes no inscriptions (annotations are off), so the piece needs no values.
        const VarValue none;
        return WriteDetDXF(file_, d, none, 0, 0, true);
    }
    bool Close() override { return CloseDXFFile(file_); }

private:
    TDXFFile file_;
};

} // namespace

void InstallDXFExportHook()
{
    DXFWriterHook = [] { return std::make_unique<DXFExportWriter>(); };
}
