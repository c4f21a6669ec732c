#pragma once

// The picture the effects drew, copied out of the back buffer into a grid of
// power-of-two RGB textures so that it can be drawn again: fed back into the
// next frame, fitted into the stage view and the video output, and drawn at
// patch size for the read-back.
//
// Copies made by assign share the texture names of their source; only the
// source grid (the stage's capture) creates and deletes them. GL calls need
// the owning context current.
class OffscreenTexture
{
public:
    struct sTile
    {
        unsigned int texture = 0;
        int sourceX = 0;
        int sourceY = 0;
        int copyWidth = 0;
        int copyHeight = 0;
        int textureWidth = 0;
        int textureHeight = 0;
        // Corners bottom-left, bottom-right, top-right, top-left.
        float vertices[8] = {};
        float scaledVertices[8] = {};
        float texCoords[8] = {};
    };

    OffscreenTexture();
    OffscreenTexture(const OffscreenTexture& other);
    OffscreenTexture& operator=(const OffscreenTexture& other);

    virtual void assign(const OffscreenTexture& other);
    // Frees the tile array but never deletes textures: copies do not own them.
    virtual ~OffscreenTexture();
    virtual void release();
    virtual void create(int width, int height, int tileWidth, int tileHeight, int magFilter, int minFilter);
    virtual void setScale(float x, float y);
    virtual void drawScaled() const;
    virtual void drawUnscaled() const;
    virtual void drawOutline() const;
    // From the read buffer the caller chose.
    virtual void capture();
    virtual int width() const { return m_width; }
    virtual int height() const { return m_height; }
    virtual float scaleX() const { return m_scaleX; }
    virtual float scaleY() const { return m_scaleY; }
    virtual bool allocTiles(int count);

    int tileCount() const { return m_tileCount; }
    const sTile* tiles() const { return m_tiles; }
    bool isCreated() const { return m_created; }

private:
    void drawTiles(bool scaled) const;

    int m_width = 0;
    int m_height = 0;
    sTile* m_tiles = nullptr;
    int m_tileCount = 0;
    bool m_created = false;
    float m_outline[8] = {};
    float m_scaledOutline[8] = {};
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};
