/*
 * Keeps a picture in a grid of textures that can be filled from the frame buffer and drawn back.
 * create() lays out the tiles and allocates their textures, capture() copies the frame buffer into
 * them, and the draw methods show them over -1..1, optionally scaled. With no tiles, drawing and
 * capturing do nothing. Copies share the texture names and the destructor frees only the tile
 * records, so release() on one copy ends the textures for all of them. GL calls need the context
 * current.
 */
#include "OffscreenTexture.h"

#include "GlimUtils.h"

#include <GL/gl.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr int kCorners = 4;
constexpr int kCornerFloats = 8;
// Outline grey, as bytes.
constexpr GLubyte kOutlineGrey = 128;

// Corners run round the rectangle from the lower left, as both the triangle fan and the line loop
// need.
void setRect(float* corners, float left, float bottom, float right, float top)
{
    const float values[kCornerFloats] = {left, bottom, right, bottom, right, top, left, top};
    std::copy(values, values + kCornerFloats, corners);
}

} // namespace

OffscreenTexture::OffscreenTexture() = default;

OffscreenTexture::OffscreenTexture(const OffscreenTexture& other)
{
    assign(other);
}

OffscreenTexture& OffscreenTexture::operator=(const OffscreenTexture& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

OffscreenTexture::~OffscreenTexture()
{
    delete[] m_tiles;
}

void OffscreenTexture::assign(const OffscreenTexture& other)
{
    // allocTiles() deletes the old array first, so a self-copy would read freed memory.
    if (this == &other)
        return;
    m_width = other.m_width;
    m_height = other.m_height;
    // If the allocation fails, the tile count stays 0 and the copy draws nothing.
    if (allocTiles(other.m_tileCount))
        std::copy(other.m_tiles, other.m_tiles + other.m_tileCount, m_tiles);
    m_created = other.m_created;
    std::copy(other.m_outline, other.m_outline + kCornerFloats, m_outline);
    std::copy(other.m_scaledOutline, other.m_scaledOutline + kCornerFloats, m_scaledOutline);
    m_scaleX = other.m_scaleX;
    m_scaleY = other.m_scaleY;
}

void OffscreenTexture::release()
{
    // The names have to go before allocTiles(0) discards the records that hold them.
    for (int i = 0; i < m_tileCount; ++i) {
        if (m_tiles[i].texture != 0)
            glDeleteTextures(1, &m_tiles[i].texture);
    }
    allocTiles(0);
}

// Replaces the tile array without touching any texture. A count of 0 empties it and succeeds; a
// negative count empties it and returns false.
bool OffscreenTexture::allocTiles(int count)
{
    delete[] m_tiles;
    m_tiles = nullptr;
    m_tileCount = 0;
    if (count <= 0)
        return count == 0;
    m_tiles = new (std::nothrow) sTile[count];
    if (!m_tiles)
        return false;
    m_tileCount = count;
    return true;
}

void OffscreenTexture::create(int width, int height, int tileWidth, int tileHeight, int magFilter, int minFilter)
{
    release();
    m_width = width;
    m_height = height;
    m_scaleX = 1.0f;
    m_scaleY = 1.0f;
    setRect(m_outline, 0.0f, 0.0f, 0.0f, 0.0f);
    setRect(m_scaledOutline, 0.0f, 0.0f, 0.0f, 0.0f);
    // A size below 1 leaves the object without tiles, with the old textures already released.
    if (width < 1 || height < 1 || tileWidth < 1 || tileHeight < 1)
        return;

    // Rounds up, so a partial tile gets its own column: 1000 pixels in tiles of 256 give 1255 /
    // 256 = 4.
    const int columns = (width + tileWidth - 1) / tileWidth;
    const int rows = (height + tileHeight - 1) / tileHeight;
    if (!allocTiles(columns * rows))
        return;
    // Makes the next capture() define the textures anew.
    m_created = false;
    glEnable(GL_TEXTURE_2D);

    // A tile larger than the picture shrinks to it; there is just one column or row in that case.
    const int tw = std::min(tileWidth, width);
    const int th = std::min(tileHeight, height);
    float right = -1.0f;
    float top = -1.0f;
    // Tiles start black: until the first capture fills them, the feedback
    // pass would otherwise show whatever video memory held.
    std::vector<GLubyte> zeros;
    for (int r = 0; r < rows; ++r) {
        const int y0 = r * th;
        const int y1 = std::min(y0 + th, height);
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * tw;
            // The last tile is cut at the picture's edge: with width 1000 and tiles of 256 it runs
            // from 768 to 1000 and copies 232 pixels.
            const int x1 = std::min(x0 + tw, width);
            sTile& tile = m_tiles[r * columns + c];
            tile.sourceX = x0;
            tile.sourceY = y0;
            tile.copyWidth = x1 - x0;
            tile.copyHeight = y1 - y0;
            tile.textureWidth = GlimUtils::nextPowerOfTwo(tile.copyWidth);
            tile.textureHeight = GlimUtils::nextPowerOfTwo(tile.copyHeight);

            GLuint name = 0;
            glGenTextures(1, &name);
            tile.texture = name;
            // Name 0 means that none was generated; uploading to it would overwrite the default
            // texture. The tile's geometry is still filled in below.
            if (name != 0) {
                glBindTexture(GL_TEXTURE_2D, name);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
                // Four bytes for each BGRA texel, and the whole texture is covered, including any
                // part beyond the copied pixels.
                zeros.assign(static_cast<size_t>(tile.textureWidth) * static_cast<size_t>(tile.textureHeight) * 4u,
                             0);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, tile.textureWidth, tile.textureHeight, 0, GL_BGRA,
                             GL_UNSIGNED_BYTE, zeros.data());
            }

            // Maps pixels to -1..1: x0 = 768 of 1000 gives 0.536. One tile's right edge and the
            // next one's left come from the same pixel through the same formula, so they meet
            // without a gap.
            const float left = float(x0) / float(width) * 2.0f - 1.0f;
            const float tileRight = float(x1) / float(width) * 2.0f - 1.0f;
            const float bottom = float(y0) / float(height) * 2.0f - 1.0f;
            const float tileTop = float(y1) / float(height) * 2.0f - 1.0f;
            setRect(tile.vertices, left, bottom, tileRight, tileTop);
            std::copy(tile.vertices, tile.vertices + kCornerFloats, tile.scaledVertices);
            // The texture can be larger than the part copied into it, so the coordinates stop
            // where the picture does: 232 pixels in a texture 256 wide give s = 0.90625.
            const float s = float(tile.copyWidth) / float(tile.textureWidth);
            const float t = float(tile.copyHeight) / float(tile.textureHeight);
            setRect(tile.texCoords, 0.0f, 0.0f, s, t);
            right = std::max(right, tileRight);
            top = std::max(top, tileTop);
        }
    }
    setRect(m_outline, -1.0f, -1.0f, right, top);
    std::copy(m_outline, m_outline + kCornerFloats, m_scaledOutline);
    glDisable(GL_TEXTURE_2D);
}

void OffscreenTexture::setScale(float x, float y)
{
    m_scaleX = x;
    m_scaleY = y;
    for (int i = 0; i < m_tileCount; ++i) {
        sTile& tile = m_tiles[i];
        for (int k = 0; k < kCorners; ++k) {
            tile.scaledVertices[2 * k] = tile.vertices[2 * k] * x;
            tile.scaledVertices[2 * k + 1] = tile.vertices[2 * k + 1] * y;
        }
    }
    for (int k = 0; k < kCorners; ++k) {
        m_scaledOutline[2 * k] = m_outline[2 * k] * x;
        m_scaledOutline[2 * k + 1] = m_outline[2 * k + 1] * y;
    }
}

// Sets neither colour nor blending, so the caller's state applies. Texturing and both client
// arrays are off afterwards, whatever they were before.
void OffscreenTexture::drawTiles(bool scaled) const
{
    if (m_tileCount == 0)
        return;
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (int i = 0; i < m_tileCount; ++i) {
        const sTile& tile = m_tiles[i];
        glBindTexture(GL_TEXTURE_2D, tile.texture);
        glVertexPointer(2, GL_FLOAT, 0, scaled ? tile.scaledVertices : tile.vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, tile.texCoords);
        glDrawArrays(GL_TRIANGLE_FAN, 0, kCorners);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

void OffscreenTexture::drawScaled() const
{
    drawTiles(true);
}

void OffscreenTexture::drawUnscaled() const
{
    drawTiles(false);
}

void OffscreenTexture::drawOutline() const
{
    if (m_tileCount == 0)
        return;
    // Stays the current colour after the call.
    glColor4ub(kOutlineGrey, kOutlineGrey, kOutlineGrey, 255);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, m_scaledOutline);
    glDrawArrays(GL_LINE_LOOP, 0, kCorners);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Reads from the current read buffer, where the picture has to sit with its lower left corner at
// pixel 0, 0.
void OffscreenTexture::capture()
{
    if (m_tileCount == 0)
        return;
    glEnable(GL_TEXTURE_2D);
    for (int i = 0; i < m_tileCount; ++i) {
        const sTile& tile = m_tiles[i];
        glBindTexture(GL_TEXTURE_2D, tile.texture);
        // The first capture redefines each texture at its full size; later ones overwrite only the
        // picture's part and keep the storage.
        if (m_created)
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tile.sourceX, tile.sourceY, tile.copyWidth, tile.copyHeight);
        else
            glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, tile.sourceX, tile.sourceY, tile.textureWidth,
                             tile.textureHeight, 0);
    }
    // Set after the loop so that every tile of the first capture takes the same branch.
    m_created = true;
    glDisable(GL_TEXTURE_2D);
}
