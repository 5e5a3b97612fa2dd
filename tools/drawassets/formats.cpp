/*
 * Turns QImages into complete ICO, BMP, GIF and JPEG files held in byte arrays. The icon and
 * bitmap writers share the row padding of rowBytes, and paletted icons take their colours from
 * medianCut and their indices from nearest. GIF pixels pass as indices through a single-use
 * LzwWriter, whose bytes are then cut into blocks. The JPEG path is a loop: solve the coefficients
 * of the 8 x 8 blocks, encode, decode again, and solve anew just those blocks whose pixels came
 * back wrong.
 */
#include "formats.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <jpeglib.h>

namespace formats {

namespace {

// Low byte first, as ICO, BMP and GIF store their numbers. Higher bits are dropped: 0x12345 is
// written as 45 23.
void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Bytes in one DIB row, which must be a multiple of four. Five pixels at 24 bits are 120 bits,
// (120 + 31) / 32 gives 3 more than fits in whole words, that is 4 words, so 16 bytes with one of
// padding.
int rowBytes(int width, int bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

int distance(QRgb a, QRgb b)
{
    // Weighted roughly like the eye, so small palettes keep hues apart.
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The strict comparison keeps the lowest index on a tie. Entries before from are skipped, yet the
// result still counts from the start of the palette.
int nearest(QRgb c, const QVector<QRgb> &palette, int from = 0)
{
    int best = from;
    int bestDistance = INT_MAX;
    for (int i = from; i < palette.size(); ++i) {
        const int d = distance(c, palette[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// One image of an icon: BITMAPINFOHEADER, palette, colour rows, AND mask.
QByteArray iconDib(const IconImage &icon)
{
    // From here a pixel is either opaque or exactly 0, so comparing alpha with zero is enough to
    // tell artwork from mask.
    const QImage flat = flattenOnWhite(icon.image);
    const int w = flat.width();
    const int h = flat.height();
    const int bits = icon.bitCount;

    QVector<QRgb> palette;
    QImage indexed;
    if (bits <= 8) {
        const int size = 1 << bits;
        // Index 0 stays black: masked pixels point at it, so that painting the
        // icon the classic way (AND, then XOR) leaves the screen untouched.
        palette = icon.palette.isEmpty() ? medianCut(flat, size - 1) : icon.palette;
        palette.prepend(qRgb(0, 0, 0));
        if (palette.size() > size)
            qFatal("palette of %lld colours does not fit %d bits", qlonglong(palette.size()), bits);
        // With index 0 taken, a caller's palette may hold 15 colours at 4 bits or 255 at 8. It is
        // filled up to full size because the header's colour count is written as 0, which means
        // 2^bits entries.
        palette.resize(size, qRgb(0, 0, 0));
        indexed = QImage(w, h, QImage::Format_Indexed8);
        indexed.setColorTable(palette);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = flat.pixel(x, y);
                indexed.setPixel(x, y, qAlpha(c) ? nearest(c, palette, 1) : 0);
            }
    }

    QByteArray out;
    put32(out, 40);
    put32(out, w);
    put32(out, h * 2);   // colour rows and mask rows together
    put16(out, 1);
    put16(out, bits);
    put32(out, 0);
    put32(out, (rowBytes(w, bits) + rowBytes(w, 1)) * h);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }

    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(rowBytes(w, bits), '\0');
        for (int x = 0; x < w; ++x) {
            if (bits == 24) {
                const QRgb c = qAlpha(flat.pixel(x, y)) ? flat.pixel(x, y) : 0;
                row[x * 3] = char(qBlue(c));
                row[x * 3 + 1] = char(qGreen(c));
                row[x * 3 + 2] = char(qRed(c));
            } else if (bits == 8) {
                row[x] = char(indexed.pixelIndex(x, y));
            } else {
                // Two pixels share a byte, the left one in the high half: indices 3 and 10 give
                // 0x3A. The OR relies on the row starting as zeros.
                const int shift = (x % 2) ? 0 : 4;
                row[x / 2] = char(row[x / 2] | (indexed.pixelIndex(x, y) << shift));
            }
        }
        out += row;
    }
    for (int y = h - 1; y >= 0; --y) {
        // A set bit marks a pixel that is not drawn, and the leftmost pixel is the top bit: x = 10
        // sets 0x20 in byte 1.
        QByteArray row(rowBytes(w, 1), '\0');
        for (int x = 0; x < w; ++x)
            if (!qAlpha(flat.pixel(x, y)))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

// JPEG at quality 100 still rounds every DCT coefficient to an integer, and
// in 8 x 8 blocks that mix artwork and background that rounding moves the
// background a unit or two off the mask colour, which then shows as a grey
// halo. So the coefficients are chosen here rather than left to the encoder:
// start from the rounded DCT and step single coefficients until every
// background sample of the block decodes to its exact value.
class MaskedJpeg
{
public:
    // pinned: the samples that must decode to their exact value; the rest
    // may move a little.
    MaskedJpeg(const QImage &target, const QVector<bool> &pinned)
        : m_w(target.width()), m_h(target.height()), m_background(pinned)
    {
        // Filled by the first object and shared by later ones. Row k is the DCT pattern of
        // horizontal frequency k % 8 and vertical frequency k / 8, the order in which libjpeg
        // holds a block. The patterns are orthonormal, so one table serves both the forward and
        // the inverse transform. Pattern 0 is 0.25 * 0.5 = 0.125 throughout: one step of its
        // coefficient moves all 64 samples by an eighth.
        static bool ready = false;
        if (!ready) {
            for (int k = 0; k < 64; ++k)
                for (int n = 0; n < 64; ++n) {
                    const int u = k % 8, v = k / 8, x = n % 8, y = n / 8;
                    const double cu = u ? 1.0 : M_SQRT1_2, cv = v ? 1.0 : M_SQRT1_2;
                    s_basis[k][n] = 0.25 * cu * cv * std::cos((2 * x + 1) * u * M_PI / 16)
                                    * std::cos((2 * y + 1) * v * M_PI / 16);
                }
            ready = true;
        }
        for (int c = 0; c < 3; ++c)
            m_planes[c].resize(m_w * m_h);
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                const QRgb p = target.pixel(x, y);
                const double r = qRed(p), g = qGreen(p), b = qBlue(p);
                const int i = y * m_w + x;
                // JFIF's conversion to Y, Cb and Cr, left unrounded so that solve aims at the true
                // values. The mask grey gives 224, 128 and 128.
                m_planes[0][i] = 0.299 * r + 0.587 * g + 0.114 * b;
                m_planes[1][i] = -0.168736 * r - 0.331264 * g + 0.5 * b + 128;
                m_planes[2][i] = 0.5 * r - 0.418688 * g - 0.081312 * b + 128;
            }
        for (int c = 0; c < 3; ++c)
            m_coefficients[c].resize((m_w / 8) * (m_h / 8) * 64);
    }

    // margin: how close to the exact value the background must come before
    // the decoder's own rounding.
    void solveBlock(int bx, int by, double margin, quint32 seed)
    {
        // The planes are solved independently, and the block's former coefficients are
        // overwritten. A block not yet solved holds zeros, which decode to 128, so encode needs
        // all blocks solved once before it.
        for (int c = 0; c < 3; ++c) {
            double t[64];
            bool bg[64];
            for (int n = 0; n < 64; ++n) {
                const int i = (by * 8 + n / 8) * m_w + bx * 8 + n % 8;
                t[n] = m_planes[c][i];
                bg[n] = m_background[i];
            }
            int *coef = &m_coefficients[c][((by * (m_w / 8)) + bx) * 64];
            solve(t, bg, margin, seed * 3 + quint32(c), coef);
        }
    }

    // Holds an artwork pixel to its value, moved a little further from the mask.
    void pinAwayFromMask(int x, int y)
    {
        // Takes effect when the block is solved again. Luma alone is raised, and calls add up: a
        // pixel reported in two rounds aims 6 above its first value.
        m_background[y * m_w + x] = true;
        m_planes[0][y * m_w + x] += 3;
    }

    // Hands the coefficients to libjpeg as they are, with no DCT or quantising on the way, so a
    // decoder gets the very integers that solve chose.
    QByteArray encode() const
    {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        unsigned char *buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = JDIMENSION(m_w);
        cinfo.image_height = JDIMENSION(m_h);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 100, TRUE);   // every quantiser step is 1
        for (int i = 0; i < cinfo.num_components; ++i) {
            // Full-resolution chroma: subsampled chroma would tint the
            // background next to the artwork.
            cinfo.comp_info[i].h_samp_factor = 1;
            cinfo.comp_info[i].v_samp_factor = 1;
        }
        cinfo.optimize_coding = TRUE;
        const int wb = m_w / 8, hb = m_h / 8;
        jvirt_barray_ptr arrays[3];
        for (int c = 0; c < 3; ++c)
            arrays[c] = cinfo.mem->request_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                        TRUE, JDIMENSION(wb), JDIMENSION(hb), 1);
        // The arrays must be requested before this call, which allocates them. Their contents are
        // not read until jpeg_finish_compress, so filling them afterwards is in time.
        jpeg_write_coefficients(&cinfo, arrays);
        for (int c = 0; c < 3; ++c)
            for (int by = 0; by < hb; ++by) {
                JBLOCKARRAY row = cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo),
                                                                arrays[c], JDIMENSION(by), 1, TRUE);
                for (int bx = 0; bx < wb; ++bx)
                    for (int k = 0; k < 64; ++k)
                        row[0][bx][k] = JCOEF(m_coefficients[c][(by * wb + bx) * 64 + k]);
            }
        jpeg_finish_compress(&cinfo);
        // Pointer and size are final only after jpeg_finish_compress, as the buffer may be
        // replaced while it grows. It comes from malloc and is the caller's to free, hence the
        // copy.
        QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(size));
        std::free(buffer);
        jpeg_destroy_compress(&cinfo);
        return out;
    }

private:
    // Greedy descent from the rounded DCT; when it stalls, start again from
    // artwork samples jittered a little (they are free to move), which
    // rounds the coefficients differently.
    static void solve(const double t[64], const bool bg[64], double margin, quint32 seed, int coef[64])
    {
        // A pinned sample costs nothing within margin and at least 1 outside it: off by 0.45 with
        // a margin of 0.35 costs 1000 * 0.01 + 1 = 11. A free sample off by 10 costs just 0.1. A
        // total below 1 therefore proves that the pinned samples are all within the margin.
        auto sampleCost = [&](int n, double value) {
            const double e = value - t[n];
            if (!bg[n])
                return 0.001 * e * e;
            const double over = std::max(0.0, std::abs(e) - margin);
            return 1000.0 * over * over + (over > 0 ? 1.0 : 0.0);
        };
        QRandomGenerator random(seed);
        // Infinite, so the first attempt is stored whatever it costs. If no attempt gets below 1,
        // coef still ends up with the best one found.
        double bestCost = INFINITY;
        for (int attempt = 0; attempt < 400 && bestCost >= 1.0; ++attempt) {
            double start[64];
            // The first attempt uses the samples unchanged. Later ones shift the free samples by
            // up to 3, but the cost is still measured against t. The given seed makes the result
            // repeatable.
            for (int n = 0; n < 64; ++n)
                start[n] = t[n] + ((attempt && !bg[n]) ? random.bounded(6.0) - 3.0 : 0.0);
            int c[64];
            double r[64];
            // Forward DCT around 128, rounded. A block of plain mask grey has the luma sum 64 *
            // 0.125 * 96 = 768 and zeros elsewhere; it decodes to 128 + 768 / 8 = 224, so one
            // attempt is enough.
            for (int k = 0; k < 64; ++k) {
                double f = 0;
                for (int n = 0; n < 64; ++n)
                    f += s_basis[k][n] * (start[n] - 128);
                c[k] = int(std::lround(f));
            }
            double cost = 0;
            for (int n = 0; n < 64; ++n) {
                r[n] = 128;
                for (int k = 0; k < 64; ++k)
                    r[n] += s_basis[k][n] * c[k];
                cost += sampleCost(n, r[n]);
            }
            // Tries all 128 moves, each coefficient one up and one down, and takes the best. The
            // cost falls with each step, so the descent cannot circle; 1e-12 keeps rounding noise
            // from passing as progress.
            for (int step = 0; step < 500; ++step) {
                int bestK = -1, bestD = 0;
                double stepCost = cost;
                for (int k = 0; k < 64; ++k)
                    for (int d : {-1, 1}) {
                        double sum = 0;
                        for (int n = 0; n < 64; ++n)
                            sum += sampleCost(n, r[n] + d * s_basis[k][n]);
                        if (sum < stepCost - 1e-12) {
                            stepCost = sum;
                            bestK = k;
                            bestD = d;
                        }
                    }
                if (bestK < 0)
                    break;
                c[bestK] += bestD;
                for (int n = 0; n < 64; ++n)
                    r[n] += bestD * s_basis[bestK][n];
                cost = stepCost;
            }
            if (cost < bestCost) {
                bestCost = cost;
                std::copy(c, c + 64, coef);
            }
        }
    }

    static double s_basis[64][64];
    int m_w, m_h;
    // The pinned samples: besides the background also artwork close to the mask colour and pixels
    // added by pinAwayFromMask.
    QVector<bool> m_background;
    QVector<double> m_planes[3];
    QVector<int> m_coefficients[3];
};

double MaskedJpeg::s_basis[64][64];

// GIF's variable-width LZW, as decoders expect it: a clear code first, the
// code width growing once the table reaches the next power of two, and a
// fresh table when it is full.
class LzwWriter
{
public:
    // Good for one encode call, since reset renews the table but not the output bytes.
    explicit LzwWriter(int minCodeSize) : m_min(minCodeSize) { reset(); }

    // Packs from the lowest bit up: codes 8 and 1 at four bits give 0x18. At most 7 bits wait
    // between calls, so 32 are ample for a 12-bit code.
    void code(int c)
    {
        m_bits |= quint32(c) << m_count;
        m_count += m_width;
        while (m_count >= 8) {
            m_bytes.append(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    // Indices must be below 1 << m_min, where the clear code, the end code and then the table
    // entries begin. With m_min = 3, four pixels of index 1 produce 8 (clear), 1, 10 (the pair 1
    // 1), 1 and 9 (end).
    QByteArray encode(const QByteArray &indices)
    {
        const int clear = 1 << m_min;
        code(clear);
        int prefix = -1;
        for (char ch : indices) {
            const int k = quint8(ch);
            if (prefix < 0) {
                prefix = k;
                continue;
            }
            const int key = (prefix << 8) | k;
            const auto it = m_table.constFind(key);
            if (it != m_table.cend()) {
                prefix = *it;
                continue;
            }
            code(prefix);
            m_table.insert(key, m_next);
            // The entry just added is the first to need another bit, such as 16 when codes are 4
            // bits wide. A decoder builds its table one entry behind, so its own has now reached
            // 15 and it widens at the same code.
            if (m_next == (1 << m_width) && m_width < 12)
                ++m_width;
            ++m_next;
            if (m_next == 4096) {
                // The clear code must go out at the old width of 12 bits, so it comes before the
                // reset.
                code(clear);
                reset();
            }
            prefix = k;
        }
        if (prefix >= 0)
            code(prefix);
        code(clear + 1);
        if (m_count > 0)
            m_bytes.append(char(m_bits & 0xFF));
        return m_bytes;
    }

private:
    // Two codes after the indices are reserved, so entries start at 10 for three bits. Pending
    // bits stay, because the stream runs on across a clear code.
    void reset()
    {
        m_table.clear();
        m_width = m_min + 1;
        m_next = (1 << m_min) + 2;
    }

    int m_min;
    int m_width = 0;
    int m_next = 0;
    QHash<int, int> m_table;
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_count = 0;
};

} // namespace

QImage flattenOnWhite(const QImage &argb)
{
    const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = src.pixel(x, y);
            const int a = qAlpha(c);
            // An icon's mask has one bit per pixel, so coverage is cut here: alpha 127 vanishes,
            // 128 stays and becomes opaque.
            if (a < 128) {
                out.setPixel(x, y, 0);
                continue;
            }
            // Blends with white and rounds to nearest: v = 0 at a = 128 gives (32385 + 127) / 255
            // = 127.
            auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
            out.setPixel(x, y, qRgb(over(qRed(c)), over(qGreen(c)), over(qBlue(c))));
        }
    return out;
}

// Splits the distinct colours into boxes until there are enough, then averages each box by pixel
// count. The result is shorter than asked for when the image has fewer colours, and empty when it
// is wholly clear.
QVector<QRgb> medianCut(const QImage &image, int colours)
{
    QHash<QRgb, int> counts;
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (qAlpha(src.pixel(x, y)))
                ++counts[src.pixel(x, y) | 0xFF000000];

    struct Entry { QRgb colour; int count; };
    QVector<Entry> entries;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        entries.append({it.key(), it.value()});
    // QHash may iterate in a different order on each run; sorting keeps the palette repeatable.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.colour < b.colour; });
    if (entries.size() <= colours) {
        QVector<QRgb> exact;
        for (const Entry &e : entries)
            exact.append(e.colour);
        return exact;
    }

    using Box = QVector<Entry>;
    auto channel = [](QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); };
    // Returns the channel with the largest spread; on a tie red goes before green and green before
    // blue.
    auto widest = [&](const Box &box, int *range) {
        int best = 0;
        *range = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (const Entry &e : box) {
                lo = std::min(lo, channel(e.colour, ch));
                hi = std::max(hi, channel(e.colour, ch));
            }
            if (hi - lo > *range) {
                *range = hi - lo;
                best = ch;
            }
        }
        return best;
    };

    QVector<Box> boxes{entries};
    while (boxes.size() < colours) {
        int pick = -1, pickRange = 0;
        for (int i = 0; i < boxes.size(); ++i) {
            int range = 0;
            widest(boxes[i], &range);
            if (boxes[i].size() > 1 && range > pickRange) {
                pickRange = range;
                pick = i;
            }
        }
        if (pick < 0)
            break;
        Box box = boxes.takeAt(pick);
        int range = 0;
        const int ch = widest(box, &range);
        std::sort(box.begin(), box.end(), [&](const Entry &a, const Entry &b) {
            return channel(a.colour, ch) < channel(b.colour, ch);
        });
        qint64 total = 0;
        for (const Entry &e : box)
            total += e.count;
        // Cuts where the left side reaches half of the pixels, not half of the colours. Stopping
        // before the last entry keeps both sides filled, so n below is never 0: counts 1 1 1 5
        // give cut = 3, counts 5 1 1 1 give cut = 1.
        qint64 running = 0;
        int cut = 1;
        for (int i = 0; i < box.size() - 1; ++i) {
            running += box[i].count;
            cut = i + 1;
            if (running * 2 >= total)
                break;
        }
        boxes.append(box.mid(0, cut));
        boxes.append(box.mid(cut));
    }

    QVector<QRgb> palette;
    for (const Box &box : boxes) {
        qint64 r = 0, g = 0, b = 0, n = 0;
        for (const Entry &e : box) {
            r += qint64(qRed(e.colour)) * e.count;
            g += qint64(qGreen(e.colour)) * e.count;
            b += qint64(qBlue(e.colour)) * e.count;
            n += e.count;
        }
        palette.append(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }
    std::sort(palette.begin(), palette.end());
    return palette;
}

QImage toIndexed(const QImage &image, const QVector<QRgb> &palette)
{
    QImage out(image.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            out.setPixel(x, y, nearest(src.pixel(x, y), palette));
    return out;
}

QByteArray encodeIco(const QList<IconImage> &images)
{
    // Encoded up front, because the directory written before them needs their sizes.
    QList<QByteArray> dibs;
    for (const IconImage &icon : images)
        dibs.append(iconDib(icon));

    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, quint32(images.size()));
    // Images follow a 6-byte header and 16 bytes per entry. With two 24-bit images of 16 and 32
    // pixels the first starts at 38 and has 40 + (48 + 4) * 16 = 872 bytes, so the second starts
    // at 910.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const IconImage &icon = images[i];
        // One byte each; 256 wraps to 0, which is how the format writes 256.
        out.append(char(icon.image.width() & 0xFF));
        out.append(char(icon.image.height() & 0xFF));
        out.append(char(icon.bitCount < 8 ? 1 << icon.bitCount : 0));
        out.append('\0');
        put16(out, 1);
        put16(out, icon.bitCount);
        put32(out, quint32(dibs[i].size()));
        put32(out, offset);
        offset += quint32(dibs[i].size());
    }
    for (const QByteArray &dib : dibs)
        out += dib;
    return out;
}

QByteArray encodeBmp24(const QImage &image)
{
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    const int w = src.width();
    const int h = src.height();
    const int stride = rowBytes(w, 24);
    const quint32 pixelBytes = quint32(stride * h);

    QByteArray out;
    out.append("BM");
    put32(out, 14 + 40 + pixelBytes);
    put32(out, 0);
    put32(out, 14 + 40);
    put32(out, 40);
    put32(out, w);
    put32(out, h);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, pixelBytes);
    put32(out, 2835);   // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb c = src.pixel(x, y);
            row[x * 3] = char(qBlue(c));
            row[x * 3 + 1] = char(qGreen(c));
            row[x * 3 + 2] = char(qRed(c));
        }
        out += row;
    }
    return out;
}

QByteArray encodeGif8(const QImage &indexed)
{
    if (indexed.format() != QImage::Format_Indexed8 || indexed.colorCount() > 8)
        qFatal("a GIF of 8 colours needs an indexed image of at most 8 colours");
    QVector<QRgb> palette = indexed.colorTable();
    // The flag byte below promises eight entries. Without the filling, a reader would take image
    // data for the remaining colours.
    palette.resize(8, qRgb(0, 0, 0));

    QByteArray out("GIF89a");
    put16(out, quint32(indexed.width()));
    put16(out, quint32(indexed.height()));
    out.append(char(0x80 | (2 << 4) | 2));   // global table of 2^(2+1) colours, 3 bits each
    out.append('\0');
    out.append('\0');
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }

    out.append(',');
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(indexed.width()));
    put16(out, quint32(indexed.height()));
    out.append('\0');

    QByteArray indices;
    // Takes width bytes of each line, as QImage pads its scan lines to a multiple of four.
    for (int y = 0; y < indexed.height(); ++y)
        indices.append(reinterpret_cast<const char *>(indexed.constScanLine(y)), indexed.width());
    const int minCodeSize = 3;
    out.append(char(minCodeSize));
    const QByteArray lzw = LzwWriter(minCodeSize).encode(indices);
    // A length byte counts to 255 at most, so 600 bytes become blocks of 255, 255 and 90; a zero
    // length then ends the data.
    for (qsizetype i = 0; i < lzw.size(); i += 255) {
        const QByteArray block = lzw.mid(i, 255);
        out.append(char(block.size()));
        out += block;
    }
    out.append('\0');
    out.append(';');
    return out;
}

JpegResult encodeMaskedJpeg(const QImage &art)
{
    // Artwork this close to the mask colour would read as a fringe of it.
    auto near = [](QRgb c, int band) {
        return qAbs(qRed(c) - qRed(kMaskColour)) <= band && qAbs(qGreen(c) - qGreen(kMaskColour)) <= band
            && qAbs(qBlue(c) - qBlue(kMaskColour)) <= band;
    };
    const QImage src = art.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width();
    const int h = src.height();
    if (w % 8 || h % 8)
        qFatal("masked JPEG pictures must be a whole number of 8 x 8 blocks");
    QImage target(w, h, QImage::Format_RGB888);
    QVector<bool> background(w * h), pinned(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = src.pixel(x, y);
            const int a = qAlpha(c);
            const int i = y * w + x;
            background[i] = pinned[i] = (a == 0);
            // Unlike in flattenOnWhite, any alpha above 0 is artwork here: a pixel of alpha 1
            // turns almost white instead of becoming background.
            if (a == 0) {
                target.setPixel(x, y, kMaskColour);
                continue;
            }
            // Edges blend towards the white of the button, not the mask grey.
            auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
            QRgb flat = qRgb(over(qRed(c)), over(qGreen(c)), over(qBlue(c)));
            // 0xE7 is 7 above the mask's 0xE0, outside the band of 6 but inside the band of 10
            // tested next, so a replaced pixel is also pinned.
            if (near(flat, 6))
                flat = qRgb(0xE7, 0xE7, 0xE7);
            pinned[i] = near(flat, 10);
            target.setPixel(x, y, flat);
        }

    MaskedJpeg jpeg(target, pinned);
    // A sample within 0.35 of a whole number rounds to it with 0.15 to spare, which leaves room
    // for the decoder's own inexact arithmetic.
    QVector<double> margin((w / 8) * (h / 8), 0.35);
    QVector<bool> redo(margin.size(), true);
    JpegResult result;
    for (int round = 0; round < 8; ++round) {
        // The round number gives a failed block new jitter. Blocks that passed keep their
        // coefficients, because with full-resolution chroma a block decodes without regard to its
        // neighbours.
        for (int b = 0; b < margin.size(); ++b)
            if (redo[b])
                jpeg.solveBlock(b % (w / 8), b / (w / 8), margin[b], quint32(round * 1000 + b));
        result = JpegResult();
        result.data = jpeg.encode();
        // Checked with the decoder the browser itself uses.
        const QImage decoded = QImage::fromData(result.data, "jpeg").convertToFormat(QImage::Format_RGB32);
        redo.fill(false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb d = decoded.pixel(x, y) | 0xFF000000;
                const int b = (y / 8) * (w / 8) + x / 8;
                if (background[y * w + x] && d != kMaskColour) {
                    ++result.inexactBackground;
                    redo[b] = true;
                } else if (!background[y * w + x] && near(d, 3)) {
                    ++result.holes;
                    jpeg.pinAwayFromMask(x, y);
                    redo[b] = true;
                }
            }
        if (!result.inexactBackground && !result.holes)
            break;
        // Each failure tightens the block's margin: 0.35, 0.21, 0.126. If the last round still has
        // wrong pixels, the data is returned all the same and the counts report them.
        for (int b = 0; b < margin.size(); ++b)
            if (redo[b])
                margin[b] *= 0.6;
    }
    return result;
}

} // namespace formats
