#!/usr/bin/env python3
"""Writes the work-place plan templates templates/Планировка.docx and templates/Layout.docx.

Each is a document whose first table holds three nested tables: A (a heading row and 20 rows), a
one-cell separator and B (30 rows), A and B with the columns side 1, conveyor, side 2. The placeholders
<code> and <name> stand for the model's code and name. Run from the repository root; the files are kept
in the repository and installed next to the program.
"""
import zipfile
from xml.sax.saxutils import escape

W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
BORDERS = ''.join('<w:%s w:val="single" w:sz="4" w:space="0" w:color="000000"/>' % side
                  for side in ('top', 'left', 'bottom', 'right', 'insideH', 'insideV'))


def para(text='', bold=False, size=20, align='left'):
    props = '<w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/>%s<w:sz w:val="%d"/></w:rPr>' % (
        '<w:b/>' if bold else '', size)
    run = '<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r>' % (props, escape(text)) if text else ''
    return '<w:p><w:pPr><w:jc w:val="%s"/></w:pPr>%s</w:p>' % (align, run)


def table(rows, widths, heading=None):
    grid = ''.join('<w:gridCol w:w="%d"/>' % w for w in widths)
    xml = '<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:tblBorders>%s</w:tblBorders>' \
          '<w:tblLayout w:type="fixed"/></w:tblPr><w:tblGrid>%s</w:tblGrid>' % (BORDERS, grid)
    all_rows = ([heading] if heading else []) + [[''] * len(widths)] * rows
    for cells in all_rows:
        xml += '<w:tr><w:trPr><w:trHeight w:val="400"/></w:trPr>'
        for width, text in zip(widths, cells):
            xml += '<w:tc><w:tcPr><w:tcW w:w="%d" w:type="dxa"/><w:vAlign w:val="center"/></w:tcPr>%s</w:tc>' % (
                width, para(text, bold=True, align='center'))
        xml += '</w:tr>'
    return xml + '</w:tbl>'


def document(title, model, heading, separator):
    widths = [3600, 1400, 3600]
    inner = table(20, widths, heading) + para() + table(1, [8600], [separator]) + para() + table(30, widths) + para()
    body = para(title, bold=True, size=28, align='center') + para(model, size=22, align='center') + \
        '<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="9000"/></w:tblGrid>' \
        '<w:tr><w:tc><w:tcPr><w:tcW w:w="9000" w:type="dxa"/></w:tcPr>%s</w:tc></w:tr></w:tbl>' % inner + para()
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document xmlns:w="%s"><w:body>%s'
            '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1134" w:right="850" w:bottom="1134" '
            'w:left="1134" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr></w:body></w:document>'
            % (W, body))


def write(path, xml):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        # Fixed dates keep the files the same from one run to the next.
        def add(name, data):
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
        add('[Content_Types].xml',
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/word/document.xml" ContentType="application/'
            'vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
        add('_rels/.rels',
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'officeDocument" Target="word/document.xml"/></Relationships>')
        add('word/document.xml', xml.encode('utf-8'))


write('templates/Планировка.docx',
      document('Планировка рабочих мест', 'Модель <code>  <name>', ['Сторона 1', 'Конвейер', 'Сторона 2'],
               'Продолжение'))
write('templates/Layout.docx',
      document('Work-place layout', 'Model <code>  <name>', ['Side 1', 'Conveyor', 'Side 2'], 'Continued'))
