/*
 * Fills textures from archive records, picture files or bitmaps, and works out which texture and
 * corner coordinates show a given pattern. A texture is a grid of PatternSize cells numbered row
 * by row, and the numbering goes on in the next texture. Sizes are checked before CreateTextures
 * is called, since they can come from a file. SetSource keeps the file, key and offset of an
 * archive load so that Reload can read the record again. The collection owns its images and passes
 * device notices on to them.
 */
#include "GfxImages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "GfxFormats.h"

// Sizes of zero or less take the texture's size, so the texture size must be set first.
bool TGfxImage::PreparePatterns() {
    if (PatternSize.X <= 0) PatternSize.X = TextureWidth;
    if (PatternSize.Y <= 0) PatternSize.Y = TextureHeight;
    if (VisibleSize.X <= 0) VisibleSize.X = TextureWidth;
    if (VisibleSize.Y <= 0) VisibleSize.Y = TextureHeight;
    if (TextureWidth <= 0 || TextureHeight <= 0) return false;
    if (PatternSize.X > TextureWidth || PatternSize.Y > TextureHeight) return false;
    if (VisibleSize.X > PatternSize.X || VisibleSize.Y > PatternSize.Y) return false;
    // The checks above make both divisors positive and no larger than the texture, so each count
    // is at least 1. A 256 x 128 texture with 64 x 32 patterns holds 4 * 4 = 16.
    PatternsPerRow = TextureWidth / PatternSize.X;
    PatternsPerColumn = TextureHeight / PatternSize.Y;
    PatternsPerTexture = PatternsPerRow * PatternsPerColumn;
    // A missing count becomes all cells of all textures, such as 48 for 3 textures of 16. The
    // product is 64-bit and capped to fit the int.
    if (PatternCount <= 0) {
        int64_t n = int64_t(PatternsPerTexture) * std::max(TextureCount, 0);
        PatternCount = int(std::min<int64_t>(n, INT32_MAX));
    }
    return true;
}

bool TGfxImage::Prepare() { return PreparePatterns(); }

// The sizes a pixel-less record or a bitmap asks for must fit the caps before anything is allocated.
static bool textureSizesFit(int Width, int Height, int Count) {
    // A Count of 0 passes, a side of 0 does not.
    if (Width <= 0 || Height <= 0 || Count < 0 || Count > kMaxImageTextures) return false;
    if (Width > kMaxTextureSide || Height > kMaxTextureSide) return false;
    return int64_t(Width) * Height * Count <= kMaxImagePixels;
}

// A record that stores its pixels is bounded by its own bytes: Count textures
// of Width x Height at BytesPerPixel must lie within Remaining.
static bool texturesFitBytes(int Width, int Height, int Count, int BytesPerPixel, std::size_t Remaining) {
    if (Width <= 0 || Height <= 0 || Count < 0 || Count > kMaxImageTextures || BytesPerPixel <= 0) return false;
    const uint64_t rest = Remaining;
    const uint64_t texels = uint64_t(Width) * uint64_t(Height);  // below 2^62
    // Refusing here first keeps the multiplication below from overflowing. The last step divides
    // for the same reason: 64 x 64 at 2 bytes is 8192 per texture, so 20000 bytes hold 2 textures
    // and a Count of 3 fails.
    if (texels > rest) return false;
    const uint64_t perTexture = texels * uint64_t(BytesPerPixel);  // at most 4 * rest
    return uint64_t(Count) <= rest / perTexture;
}

// The record starts with a format byte and eight 32-bit values, 33 bytes in all, and the pixels
// follow directly.
bool TGfxImage::LoadFromStream(TMemoryStream& Stream) {
    uint8_t format = 0;
    int32_t f[8];
    if (!Stream.ReadU8(format)) return false;
    for (int32_t& v : f)
        if (!Stream.ReadI32(v)) return false;
    if (!StoredFormat(format)) return false;
    PatternSize = {f[0], f[1]};
    VisibleSize = {f[2], f[3]};
    PatternCount = f[4];
    TextureWidth = f[5];
    TextureHeight = f[6];
    TextureCount = f[7];
    const int bpp = StoredBytesPerPixel(format);
    // Format 11 stores no pixels, so the record's length says nothing about its sizes and the
    // fixed caps apply instead.
    if (bpp == 0 ? !textureSizesFit(TextureWidth, TextureHeight, TextureCount)
                 : !texturesFitBytes(TextureWidth, TextureHeight, TextureCount, bpp, Stream.Remaining()))
        return false;
    if (!CreateTextures()) return false;
    if (!readPixels(Stream, format)) {
        // Pixels that end early would leave textures partly filled, so they are all released.
        ReleaseTextures();
        return false;
    }
    return true;
}

// Rows in the texture's own format are copied; every other format is decoded.
bool TGfxImage::readPixels(TMemoryStream& Stream, int Format) {
    // Stored rows follow each other without padding. For format 11 this is 0, so the stream does
    // not move.
    const std::size_t rowBytes = std::size_t(TextureWidth) * std::size_t(StoredBytesPerPixel(Format));
    for (int t = 0; t < Textures(); ++t) {
        TGfxTexture* tex = Texture(t);
        int pitch = 0;
        uint32_t* dst = tex->Lock(pitch);
        if (!dst) return false;
        // pitch counts 32-bit pixels, not bytes, because dst is a uint32_t pointer.
        for (int y = 0; y < TextureHeight; ++y, dst += pitch) {
            if (Stream.Remaining() < rowBytes) {
                tex->Unlock();
                return false;
            }
            DecodePixelRow(Stream.Current(), dst, TextureWidth, Format);
            // Decoding reads through the pointer and does not move the stream, so the row is
            // skipped here.
            Stream.Seek(int64_t(rowBytes), soCurrent);
        }
        tex->Unlock();
    }
    return true;
}

bool TGfxImage::LoadFromGfxDb(const std::string& Key, TGfxDb& Archive) {
    if (!Archive.EnsureOpen()) return false;
    TMemoryStream s;
    if (!Archive.ReadStream(Key, s)) return false;
    s.SetPosition(0);
    if (!LoadFromStream(s)) return false;
    // Here the image record is the whole archive record, so its offset is 0.
    SetSource(Archive.FileName(), Key, 0);
    return true;
}

void TGfxImage::SetSource(const std::string& File, const std::string& Key, std::size_t Offset) {
    sourceFile_ = File;
    sourceKey_ = Key;
    sourceOffset_ = Offset;
}

// Works only after SetSource has named a file. The archive is opened anew, read-only by default,
// and parsing starts at the stored offset, which is past the glyph table for a font's image.
bool TGfxImage::Reload() {
    if (sourceFile_.empty()) return false;
    TGfxDb archive(sourceFile_);
    TMemoryStream s;
    if (!archive.EnsureOpen() || !archive.ReadStream(sourceKey_, s)) return false;
    s.SetPosition(sourceOffset_);
    return LoadFromStream(s);
}

bool TGfxImage::LoadFromFile(const std::string& FileName, bool UseColorKey, uint32_t ColorKey, int Tolerance) {
    TBitmap32 bmp;
    if (!LoadPictureFile(FileName, bmp)) return false;
    return LoadFromBitmap(bmp, UseColorKey, ColorKey, Tolerance);
}

// The alpha byte is not compared. With Tolerance 8, pixel 0xFFF800F8 matches key 0x00FF00FF
// because no channel differs by more than 7.
static bool nearKey(uint32_t Pixel, uint32_t Key, int Tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        int a = int(Pixel >> shift & 0xFF), b = int(Key >> shift & 0xFF);
        if (std::abs(a - b) > Tolerance) return false;
    }
    return true;
}

// Cells of the pattern size are taken from the bitmap row by row and laid
// into the textures in the order PatternTexCoords reads them back.
bool TGfxImage::LoadFromBitmap(const TBitmap32& Bitmap, bool UseColorKey, uint32_t ColorKey, int Tolerance) {
    // The old textures go first, even if the bitmap is then refused. TextureWidth and
    // TextureHeight must already be set; the bitmap only decides how many textures are needed.
    ReleaseTextures();
    if (Bitmap.Width <= 0 || Bitmap.Height <= 0 ||
        Bitmap.Pixels.size() != std::size_t(Bitmap.Width) * std::size_t(Bitmap.Height))
        return false;
    if (!textureSizesFit(TextureWidth, TextureHeight, 1)) return false;
    const int pw = PatternSize.X > 0 ? PatternSize.X : TextureWidth;
    const int ph = PatternSize.Y > 0 ? PatternSize.Y : TextureHeight;
    if (pw > TextureWidth || ph > TextureHeight) return false;
    // A bitmap smaller than one cell still gives one cell. In a larger one, an incomplete cell at
    // the right or bottom is left out: 200 pixels at 64 per cell give 3 columns.
    const int cols = std::max(1, Bitmap.Width / pw);
    const int rows = std::max(1, Bitmap.Height / ph);
    const int64_t cells = int64_t(cols) * rows;
    const int64_t perTexture = int64_t(TextureWidth / pw) * (TextureHeight / ph);
    // Rounds up, so 20 cells at 16 per texture need (20 + 15) / 16 = 2 textures.
    const int64_t count = (cells + perTexture - 1) / perTexture;
    if (count > INT32_MAX || !textureSizesFit(TextureWidth, TextureHeight, int(count))) return false;
    TextureCount = int(count);
    if (!CreateTextures()) return false;

    for (int64_t c = 0; c < cells; ++c) {
        // The bitmap and the texture can have different column counts. With 3 bitmap columns and 4
        // patterns per row, cell 5 is read from column 2, row 1 and written to column 1, row 1.
        const int cx = int(c % cols) * pw, cy = int(c / cols) * ph;
        const int64_t local = c % PatternsPerTexture;
        TGfxTexture* tex = Texture(int(c / PatternsPerTexture));
        int pitch = 0;
        uint32_t* dst = tex->Lock(pitch);
        const int tx = int(local % PatternsPerRow) * pw, ty = int(local / PatternsPerRow) * ph;
        // The bitmap bounds matter when it is smaller than a cell; the rest of that cell is not
        // written here.
        for (int y = 0; y < ph && cy + y < Bitmap.Height; ++y)
            for (int x = 0; x < pw && cx + x < Bitmap.Width; ++x) {
                uint32_t p = Bitmap.Pixels[std::size_t(cy + y) * std::size_t(Bitmap.Width) + std::size_t(cx + x)];
                // A match clears the alpha along with the colour.
                if (UseColorKey && nearKey(p, ColorKey, Tolerance)) p = 0;
                dst[std::size_t(ty + y) * std::size_t(pitch) + std::size_t(tx + x)] = p;
            }
        tex->Unlock();
    }
    return true;
}

// The float at or above N / D: a renderer that multiplies it back by D and
// truncates, in float or in double, lands on texel N also when D is no power of two.
static float texelEdge(int64_t N, int D) {
    const double q = double(N) / double(D);
    float f = float(q);
    // Rounding to float can fall below the exact quotient, and one step up puts it above again.
    if (double(f) < q) f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

bool TGfxImage::PatternTexCoords(const TPatternDesc& Desc, int& TextureIndex, TPoint4& Coords) {
    if (Textures() < 1 || TextureCount < 1 || PatternCount < 1 || PatternsPerTexture < 1) return false;
    // A pattern number out of range shows the first or last pattern instead of failing.
    const int index = std::clamp(Desc.Pattern, 0, PatternCount - 1);
    TextureIndex = index / PatternsPerTexture;
    // A pattern count from the file can reach past the last texture.
    if (TextureIndex >= Textures()) return false;
    const int local = index % PatternsPerTexture;
    // The visible area is centred in its cell: 60 of 64 leaves 2 on each side.
    const int padX = (PatternSize.X - VisibleSize.X) / 2;
    const int padY = (PatternSize.Y - VisibleSize.Y) / 2;
    // With 4 patterns per row of width 64 and padding 2, pattern 5 is in column 1, so left is 64 +
    // 2 = 66 when SrcX is 0.
    const int64_t left = int64_t(Desc.SrcX) + int64_t(local % PatternsPerRow) * PatternSize.X + padX;
    const int64_t top = int64_t(Desc.SrcY) + int64_t((local / PatternsPerRow) % PatternsPerColumn) * PatternSize.Y + padY;
    // A source size below 1 selects the whole visible size.
    const double w = Desc.SrcW >= 1 ? Desc.SrcW : VisibleSize.X;
    const double h = Desc.SrcH >= 1 ? Desc.SrcH : VisibleSize.Y;
    float uLeft = texelEdge(left, TextureWidth);
    float vTop = texelEdge(top, TextureHeight);
    // The far edge stops half a texel short, so sampling stays off the neighbouring cell: left 66
    // and width 60 end at 125.5.
    float uRight = float((double(left) + w - 0.5) / TextureWidth);
    float vBottom = float((double(top) + h - 0.5) / TextureHeight);
    // Swapping the coordinates turns the picture over while the drawn quad stays in place.
    if (Desc.Mirror) std::swap(uLeft, uRight);
    if (Desc.Flip) std::swap(vTop, vBottom);
    Coords = {TPoint2{uLeft, vTop}, TPoint2{uRight, vTop}, TPoint2{uRight, vBottom}, TPoint2{uLeft, vBottom}};
    return true;
}

TGfxImages::TGfxImages(TGfxDevice* Publisher) : device_(Publisher) {
    if (device_) device_->Subscribe(this);
}
// Unsubscribing uses the device, so it must still exist when the collection is destroyed.
TGfxImages::~TGfxImages() {
    if (device_) device_->Unsubscribe(this);
    RemoveAll();
}
TGfxImage* TGfxImages::Items(int Index) const {
    return Index >= 0 && Index < Count() ? items_[static_cast<std::size_t>(Index)].get() : nullptr;
}
TGfxImage* TGfxImages::Add() {
    items_.push_back(std::make_unique<TGfxImage>());
    items_.back()->MipMapping = MipMappping;
    return items_.back().get();
}
int TGfxImages::IndexOf(const TGfxImage* Image) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].get() == Image) return i;
    return -1;
}
// The first match wins, so of two images with the same name the later one is reached only by
// index.
int TGfxImages::IndexOfName(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
    return -1;
}
TGfxImage* TGfxImages::Image(const std::string& Name) const { return Items(IndexOfName(Name)); }
// An index out of range is ignored, so the -1 of a failed search does no harm. Removing an image
// destroys it and moves the later ones down by one.
void TGfxImages::Remove(int Index) {
    if (Index >= 0 && Index < Count()) items_.erase(items_.begin() + Index);
}
void TGfxImages::RemoveAll() { items_.clear(); }

bool TGfxImages::LoadImageFromGfxDb(const std::string& Key, TGfxDb& Archive, TAlphaLevel AlphaLevel,
                                    TGfxQuality Quality) {
    if (!Archive.EnsureOpen()) return false;
    const int index = Archive.IndexOfKey(Key);
    if (index < 0 || Archive.RecordType(index) != kRecordImage) return false;
    // The image is added before loading and taken out again on failure, so a failed load leaves
    // the collection as it was. Loading the same key twice adds a second image.
    TGfxImage* img = Add();
    img->Name = Key;
    img->Quality = Quality;
    img->AlphaLevel = AlphaLevel;
    if (img->LoadFromGfxDb(Key, Archive)) return true;
    Remove(IndexOf(img));
    return false;
}

bool TGfxImages::LoadFromGfxDb(TGfxDb& Archive) {
    if (!Archive.EnsureOpen()) return false;
    // The table is re-read by every record load; walk a copy of the keys.
    std::vector<std::string> keys;
    for (int i = 0; i < Archive.RecordCount(); ++i)
        if (Archive.RecordType(i) == kRecordImage) keys.push_back(Archive.RecordKey(i));
    // The first failure ends the run; images loaded before it stay.
    for (const std::string& k : keys)
        if (!LoadImageFromGfxDb(k, Archive, alFull, aqHigh)) return false;
    return true;
}

bool TGfxImages::HandleNotice(int Notice) {
    for (auto& img : items_) {
        // Only ready textures are lost and only lost ones restored, so images in another state are
        // passed over.
        if (Notice == msgDeviceLost && img->State() == tsReady) img->LoseTextures();
        if (Notice == msgDeviceReset && img->State() == tsLost) img->RestoreTextures();
    }
    // This destroys the images, so pointers handed out earlier end here.
    if (Notice == msgDeviceFinalize) RemoveAll();
    return true;
}
