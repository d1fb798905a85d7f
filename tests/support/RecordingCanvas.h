/*
 * A Canvas that draws nothing and appends one text line per call to calls, in call order, so a
 * test can check what was painted and which came first. Positions and sizes appear as "x,y"; a
 * white colour is left out and any other is appended as " #r/g/b". For example, Fill(0, 0, 10, 5,
 * c) with c holding 1, 2 and 3 records "fill 0,0 10,5 #1/2/3". Starting and IndexOf search these
 * lines by prefix.
 */
#pragma once
// A Canvas that writes every call down as one line of text, for paint-order tests.

#include <string>
#include <vector>

#include "base/Canvas.h"
#include "base/Text.h"

namespace zentrik::testing {

class RecordingCanvas final : public Canvas {
  public:
    void Image(std::string_view file, int x, int y) override {
        calls.push_back("image " + std::string(file) + " " + Xy(x, y));
    }
    void ImagePart(std::string_view file, int sx, int sy, int w, int h, int x, int y) override {
        calls.push_back("part " + std::string(file) + " " + Xy(sx, sy) + " " + Xy(w, h) + " " +
                        Xy(x, y));
    }
    void Bitmap(int id, int sx, int sy, int w, int h, int x, int y) override {
        calls.push_back("bitmap " + std::to_string(id) + " " + Xy(sx, sy) + " " + Xy(w, h) + " " +
                        Xy(x, y));
    }
    // The height is written with an "h" in front, so a text call reads like "text Esc 4,6 h12".
    void Text(std::u16string_view text, int x, int y, int height, Rgb colour) override {
        calls.push_back("text " + Utf8FromUtf16(text) + " " + Xy(x, y) + " h" +
                        std::to_string(height) + Colour(colour));
    }
    void Fill(int left, int top, int right, int bottom, Rgb colour) override {
        calls.push_back("fill " + Xy(left, top) + " " + Xy(right, bottom) + Colour(colour));
    }
    void Polyline(const std::vector<Point>& points, Rgb colour) override {
        std::string line = "lines";
        for (const auto& point : points) {
            line += " " + Xy(point.x, point.y);
        }
        calls.push_back(line + Colour(colour));
    }

    // The calls that start with `prefix`.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& call : calls) {
            // This is a prefix match, so "fill" selects every fill whatever its coordinates.
            if (call.starts_with(prefix)) {
                found.push_back(call);
            }
        }
        return found;
    }
    // Index of the first call that starts with `prefix`, or -1.
    int IndexOf(const std::string& prefix) const {
        // Only the first match counts, so comparing two IndexOf results tells which call came
        // first; note that -1 sorts before every real index.
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].starts_with(prefix)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::vector<std::string> calls;

  private:
    static std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    static std::string Colour(Rgb c) {
        // White is left out, so a white call's line ends at its last coordinates and a test can
        // match it without a colour suffix.
        if (c == White) {
            return "";
        }
        return " #" + std::to_string(c.r) + "/" + std::to_string(c.g) + "/" + std::to_string(c.b);
    }
};

}  // namespace zentrik::testing
