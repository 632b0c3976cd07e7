/*
 * Turns a JSON image list into ARGB pixels. LoadImageManifest checks the entries and settles their
 * sizes, texture sizes and variables. CompileImages then picks the wanted images and shares their
 * patterns among threads; each pattern passes through ExpandPattern, which yields SVG text, and
 * then RasterizeSvg. The results point at entries inside the manifest, so it must outlive them and
 * its image list must not change meanwhile.
 */
#include "ImageManifest.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "Files.h"
#include "SvgRaster.h"

namespace {

// Booleans become the numbers 1 and 0. The caller has already split lists, so a list inside a list
// is refused here, as are null and objects.
TemplateValue ToValue(const nlohmann::json& J, const std::string& Where) {
    if (J.is_number()) return TemplateValue{false, J.get<double>(), {}};
    if (J.is_string()) return TemplateValue{true, 0, J.get<std::string>()};
    if (J.is_boolean()) return TemplateValue{false, J.get<bool>() ? 1.0 : 0.0, {}};
    throw std::runtime_error(Where + ": a var is a number, a text or a list of them");
}

// A missing key leaves A and B as they were, so callers set the fallback first. Only the shape is
// checked here, not the range; a value such as 32.0 is refused because it is not an integer.
void ReadPair(const nlohmann::json& J, const char* Key, int& A, int& B, const std::string& Where) {
    if (!J.contains(Key)) return;
    const nlohmann::json& v = J[Key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        throw std::runtime_error(Where + ": '" + Key + "' must be [width, height]");
    A = v[0].get<int>();
    B = v[1].get<int>();
}

}  // namespace

// Tries each grid of columns and rows and keeps the one with the fewest texels over all textures,
// then the fewest textures, then the shorter long side. Four 100 x 100 patterns cost 40000 texels
// as four textures, as one strip or as one 2 x 2 sheet; the sheet wins with a side of 200 against
// 400. Width and Height must be at least 1.
TextureSize TextureFor(int Width, int Height, int Count) {
    Count = std::max(Count, 1);
    // Taking the larger of limit and pattern size allows at least one column, even for a pattern
    // longer than the limit.
    const long maxColumns = std::min<long>(Count, std::max(kLongestTextureSide, Width) / Width);
    const long maxRows = std::min<long>(Count, std::max(kLongestTextureSide, Height) / Height);
    TextureSize best{};
    long bestTexels = 0, bestTextures = 0;
    for (long columns = 1; columns <= maxColumns; ++columns)
        for (long rows = 1; rows <= maxRows; ++rows) {
            // Rounds up, so the empty cells of the last texture count as cost: 5 patterns in 2 x 2
            // sheets need 2 textures.
            const long textures = (Count + columns * rows - 1) / (columns * rows);
            const TextureSize size{static_cast<int>(columns * Width), static_cast<int>(rows * Height)};
            const long texels = long(size.Width) * size.Height * textures;
            const auto key = std::make_tuple(texels, textures, std::max(size.Width, size.Height));
            if (best.Width == 0 || key < std::make_tuple(bestTexels, bestTextures, std::max(best.Width, best.Height))) {
                best = size;
                bestTexels = texels;
                bestTextures = textures;
            }
        }
    return best;
}

ImageManifest LoadImageManifest(const std::string& Path) {
    nlohmann::json j = ReadJsonFile(Path);
    ImageManifest m;
    m.Files.push_back(Path);
    m.Folder = ResolvePath(FolderOf(Path), j.value("folder", std::string(".")));
    if (!j.contains("images") || !j["images"].is_array()) throw std::runtime_error(Path + ": 'images' list missing");
    std::set<std::string> names;
    const nlohmann::json defaults = j.value("defaults", nlohmann::json::object());
    for (const nlohmann::json& ji : j["images"]) {
        ImageEntry e;
        e.Name = ji.value("name", std::string());
        std::string where = Path + ": image '" + e.Name + "'";
        if (e.Name.empty()) throw std::runtime_error(Path + ": an image without a name");
        // Names must differ by more than case: "Ball" and "ball" count as the same image.
        std::string lower;
        for (char c : e.Name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!names.insert(lower).second) throw std::runtime_error(where + " is listed twice");
        if (!ji.contains("svg")) throw std::runtime_error(where + ": 'svg' missing");
        e.Matte = ji.value("matte", std::string());
        if (ji["svg"].is_string()) e.Sources.push_back(ji["svg"].get<std::string>());
        else
            for (const nlohmann::json& s : ji["svg"]) e.Sources.push_back(s.get<std::string>());
        // Without "patterns" there is one pattern per SVG. A single SVG may serve many patterns,
        // which then differ through their variables.
        e.Patterns = ji.value("patterns", static_cast<int>(e.Sources.size() > 1 ? e.Sources.size() : 1));
        if (e.Sources.empty() || (e.Sources.size() > 1 && static_cast<int>(e.Sources.size()) != e.Patterns))
            throw std::runtime_error(where + ": give one SVG or one per pattern");
        ReadPair(ji, "size", e.Width, e.Height, where);
        e.VisibleWidth = e.Width;
        e.VisibleHeight = e.Height;
        ReadPair(ji, "visible", e.VisibleWidth, e.VisibleHeight, where);
        if (e.Patterns < 1 || e.Width < 1 || e.Height < 1 || e.Width > 2048 || e.Height > 2048 ||
            e.VisibleWidth < 1 || e.VisibleHeight < 1 || e.VisibleWidth > e.Width || e.VisibleHeight > e.Height)
            throw std::runtime_error(where + ": bad pattern count or size");
        ReadPair(ji, "texture", e.TextureWidth, e.TextureHeight, where);
        // A width of 0 here asks for the computed size.
        if (e.TextureWidth == 0) {
            const TextureSize t = TextureFor(e.Width, e.Height, e.Patterns);
            e.TextureWidth = t.Width;
            e.TextureHeight = t.Height;
        }
        if (e.TextureWidth < e.Width || e.TextureHeight < e.Height)
            throw std::runtime_error(where + ": texture smaller than a pattern");
        // the source's defaults first, then the image's own vars (later ones win)
        nlohmann::json vars = nlohmann::json::object();
        // Defaults are looked up by the first SVG only, even when the image lists several.
        if (defaults.contains(e.Sources[0])) vars.update(defaults[e.Sources[0]]);
        if (ji.contains("vars")) vars.update(ji["vars"]);
        {
            // A JSON object of this type iterates in key order, so Vars ends up sorted by name,
            // not in file order. ExpandPattern evaluates expressions in that order.
            for (auto it = vars.begin(); it != vars.end(); ++it) {
                std::vector<TemplateValue> values;
                if (it->is_array()) {
                    if (static_cast<int>(it->size()) != e.Patterns)
                        throw std::runtime_error(where + ": var '" + it.key() + "' needs one value per pattern");
                    for (const nlohmann::json& v : *it) values.push_back(ToValue(v, where));
                } else {
                    values.push_back(ToValue(*it, where));
                }
                e.Vars.emplace_back(it.key(), std::move(values));
            }
        }
        for (const std::string& s : e.Sources) m.Files.push_back(m.Folder + "/" + s);
        if (!e.Matte.empty()) m.Files.push_back(m.Folder + "/" + e.Matte);
        m.Images.push_back(std::move(e));
    }
    return m;
}

// Builds the variables in layers: the built-in ones first, then the image's own, which may replace
// them. Pattern 2 of 8 gets f = 2, n = 8 and t = 0.25; t stays below 1, so the last pattern does
// not repeat the first in a cycle.
std::string ExpandPattern(const ImageManifest& M, const ImageEntry& E, int Pattern) {
    TemplateVars vars;
    vars["f"] = TemplateValue{false, static_cast<double>(Pattern), {}};
    vars["n"] = TemplateValue{false, static_cast<double>(E.Patterns), {}};
    vars["t"] = TemplateValue{false, static_cast<double>(Pattern) / E.Patterns, {}};
    vars["w"] = TemplateValue{false, static_cast<double>(E.Width), {}};
    vars["h"] = TemplateValue{false, static_cast<double>(E.Height), {}};
    for (const auto& [name, values] : E.Vars) vars[name] = values.size() == 1 ? values[0] : values[Pattern];
    const std::string& src = E.Sources.size() == 1 ? E.Sources[0] : E.Sources[Pattern];
    try {
        // texts starting with '=' are expressions of the pattern, evaluated in order
        for (const auto& [name, values] : E.Vars) {
            // Each result replaces its text at once, so an expression in "b" sees the computed
            // value of "a" but still the raw text of an expression in "c".
            const TemplateValue& v = vars[name];
            if (v.IsText && !v.Text.empty() && v.Text[0] == '=') vars[name] = EvalExpression(v.Text.substr(1), vars);
        }
        return ExpandTemplate(ReadTextFile(M.Folder + "/" + src), vars, M.Folder);
    } catch (const std::exception& e) {
        throw std::runtime_error("image '" + E.Name + "' pattern " + std::to_string(Pattern) + ": " + e.what());
    }
}

// An empty Names selects all images; otherwise names must match exactly, including case, and one
// that matches nothing adds nothing. Results follow manifest order, not the order of Names.
std::vector<CompiledImage> CompileImages(const ImageManifest& M, const std::vector<std::string>& Names, int Threads) {
    std::vector<CompiledImage> out;
    for (const ImageEntry& e : M.Images) {
        bool wanted = Names.empty();
        for (const std::string& n : Names) wanted = wanted || n == e.Name;
        if (!wanted) continue;
        CompiledImage c;
        c.Entry = &e;
        // All pattern slots exist before the threads start and the list no longer grows, so each
        // job writes to its own slot without a lock.
        c.Patterns.resize(e.Patterns);
        out.push_back(std::move(c));
    }
    std::vector<std::pair<size_t, int>> jobs;
    for (size_t i = 0; i < out.size(); ++i)
        for (int p = 0; p < out[i].Entry->Patterns; ++p) jobs.emplace_back(i, p);

    std::atomic<size_t> next{0};
    std::vector<std::string> errors(jobs.size());
    auto work = [&] {
        // The atomic counter gives each job to exactly one thread, and a thread stops once the
        // index passes the end.
        for (size_t k; (k = next.fetch_add(1)) < jobs.size();) {
            auto [i, p] = jobs[k];
            const ImageEntry& e = *out[i].Entry;
            try {
                std::string svg = ExpandPattern(M, e, p);
                std::string err;
                std::vector<uint32_t>& px = out[i].Patterns[p];
                std::vector<uint32_t> matte;
                // The matte is drawn only after the picture succeeded, at the same size and
                // without the image's variables.
                if (!RasterizeSvg(svg, e.Width, e.Height, px, err) ||
                    (!e.Matte.empty() &&
                     !RasterizeSvg(ExpandTemplate(ReadTextFile(M.Folder + "/" + e.Matte), {}, M.Folder), e.Width, e.Height,
                                   matte, err))) {
                    errors[k] = "image '" + e.Name + "' pattern " + std::to_string(p) + ": " + err;
                    continue;
                }
                if (e.Matte.empty()) {
                    BleedEdges(px, e.Width, e.Height);
                } else {
                    // Fully transparent pixels take the matte's colour but keep alpha 0: over
                    // matte 0xFF336699 such a pixel becomes 0x00336699. Pixels with any alpha keep
                    // their own colour.
                    for (size_t q = 0; q < px.size(); ++q)
                        if ((px[q] >> 24) == 0) px[q] = matte[q] & 0x00FFFFFF;
                }
            } catch (const std::exception& ex) {
                // An exception leaving a thread function would end the program, so it is kept as
                // text for the caller.
                errors[k] = ex.what();
            }
        }
    };
    // hardware_concurrency may return 0, hence the lower bound of 1; the automatic choice stops at
    // 6.
    if (Threads <= 0) Threads = static_cast<int>(std::min(6u, std::max(1u, std::thread::hardware_concurrency())));
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too; with Threads = 1 no thread is started.
    for (int t = 1; t < Threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    // Checked only after all threads have joined. The first error in job order is thrown,
    // whichever thread failed first.
    for (const std::string& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
    return out;
}
