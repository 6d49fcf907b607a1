// Helpers of the artwork reader tests: fixture paths, a text summary of what
// a parse produced, and a small PDF writer for Illustrator-style containers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "geometry2d/InputProfile2.h"
#include "import_export/AIParser.h"
#include "objects/Profile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

inline std::string ArtworkPath(const char* name)
{
    return dmxtest::TestDataPath(std::string("artwork/") + name);
}

inline std::string Deflate(const std::string& text)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), 9);
    out.resize(size);
    return out;
}

// Everything the callers read of a parse: names, loops, pieces and their
// points, colours and paint modes.
inline std::string DescribeItems(AIParser& parser)
{
    std::string out;
    char text[640];
    AIParserItemList& items = parser.items();
    for (int i = 0; i < items.count(); ++i) {
        AIParserItem* item = items.item(i);
        snprintf(text, sizeof text, "[%s] mode %d layer '%s'", item->name, item->profile->paintMode(),
                 item->profile->layer());
        out += text;
        if (!item->noFill) {
            snprintf(text, sizeof text, " fill %g %g %g %g", item->fill.r, item->fill.g, item->fill.b,
                     item->fill.a);
            out += text;
        }
        if (!item->noStroke) {
            snprintf(text, sizeof text, " stroke %g %g %g %g", item->stroke.r, item->stroke.g, item->stroke.b,
                     item->stroke.a);
            out += text;
        }
        out += "\n";
        InputProfile2* curves = item->profile->curves();
        for (int l = 0; l < curves->loops.count(); ++l) {
            CompositeCurve2& loop = curves->loops.item(l);
            snprintf(text, sizeof text, "  loop closed %d:", loop.testFlag(CompositeCurve2::Closed) ? 1 : 0);
            out += text;
            for (int c = 0; c < loop.curves.count(); ++c) {
                Curve2& piece = loop.curves.item(c);
                out += piece.type() == Curve2::Bezier ? " B(" : " L(";
                for (int p = 0; p < piece.pointCount(); ++p) {
                    snprintf(text, sizeof text, "%s%g,%g", p ? " " : "", piece.point(p).x, piece.point(p).y);
                    out += text;
                }
                out += ")";
            }
            out += "\n";
        }
    }
    return out;
}

// Writes a PDF of numbered objects (object i + 1 is bodies[i]) with one
// cross-reference subsection from object 0, or two when splitLast is set
// (the last object alone in the second). xrefShift moves the startxref
// number away from the real offset.
struct PdfWriter {
    std::vector<std::string> bodies;
    int xrefShift = 0;
    bool splitLast = false;

    int add(const std::string& body)
    {
        bodies.push_back(body);
        return static_cast<int>(bodies.size());
    }
    static std::string stream(const std::string& dictionary, const std::string& data)
    {
        return "<< " + dictionary + " >>\nstream\n" + data + "\nendstream";
    }
    std::string build() const
    {
        std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < bodies.size(); ++i) {
            offsets.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
        }
        size_t xref = out.size();
        size_t n = bodies.size() + 1;
        char line[64];
        out += "xref\n";
        size_t firstCount = splitLast ? n - 1 : n;
        out += "0 " + std::to_string(firstCount) + "\n";
        out += "0000000000 65535 f \n";
        for (size_t i = 1; i < n; ++i) {
            if (splitLast && i == n - 1)
                out += std::to_string(i) + " 1\n";
            snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[i - 1]);
            out += line;
        }
        out += "trailer\n<< /Size " + std::to_string(n) + " /Root 1 0 R >>\nstartxref\n" +
               std::to_string(static_cast<long>(xref) + xrefShift) + "\n%%EOF\n";
        return out;
    }
};

// The usual chain: catalog, pages, one page whose piece dictionary names the
// Illustrator data, whose private dictionary lists the streams given.
// Each stream is compressed or plain, with a direct or an indirect Length.
struct IllustratorPdf {
    struct Stream {
        std::string text;
        bool compressed;
        bool directLength;
    };
    std::vector<Stream> streams;
    bool withIllustrator = true;
    bool withPrivate = true;

    PdfWriter writer() const
    {
        PdfWriter w;
        w.add("<< /Type /Catalog /Pages 2 0 R >>");
        w.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        std::string piece = withIllustrator ? "/PieceInfo << /Illustrator 4 0 R >> " : "";
        w.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << >> " + piece + ">>");
        int first = 6;
        std::string keys;
        for (size_t i = 0; i < streams.size(); ++i)
            keys += "/AIPrivateData" + std::to_string(i + 1) + " " + std::to_string(first + 2 * i) + " 0 R ";
        w.add(std::string("<< /LastModified (D:20260101000000Z) ") + (withPrivate ? "/Private 5 0 R " : "") +
              ">>");
        w.add("<< /CreatorVersion 10 /ContainerVersion 11 /NumBlock " + std::to_string(streams.size()) + " " +
              keys + ">>");
        for (size_t i = 0; i < streams.size(); ++i) {
            const Stream& s = streams[i];
            int lengthObject = first + 2 * static_cast<int>(i) + 1;
            std::string data = s.compressed ? Deflate(s.text) : s.text;
            std::string length = std::to_string(data.size());
            std::string dictionary = s.directLength ? "/Length " + length
                                                    : "/Length " + std::to_string(lengthObject) + " 0 R";
            if (s.compressed)
                dictionary += " /Filter /FlateDecode";
            w.add(PdfWriter::stream(dictionary, data));
            w.add(length);
        }
        return w;
    }
    std::string build() const { return writer().build(); }
};
