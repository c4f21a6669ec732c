#pragma once

#include "FxProgram.h"

#include <QByteArray>
#include <QString>

// Everything that needs GLSL entry points goes through here: this is the
// only source that includes GLEW, so the extension loader is initialised in
// one place once a context is current. Messages go to standard output, where
// an operator who replaced a shader file looks for them.
class ShaderBuilder
{
public:
    static const unsigned int VertexShader;
    static const unsigned int FragmentShader;

    // Loader initialised and every extension and entry point present.
    static bool initialize();
    static bool isAvailable();

    // The built-in sources.
    static const char* vertexSource();
    static const char* blurFragmentSource();
    static const char* contrastFragmentSource();

    static bool compileShader(unsigned int program, unsigned int type, const char* source, const char* name,
                              unsigned int& shader);
    static bool linkProgram(unsigned int program, const char* name);
    static void deleteProgram(FxProgram& record);
    // Null when the file is absent, unreadable or empty (the last two say so).
    static QByteArray readShaderFile(const QString& path);

    // The blur program and its "blur" location; an empty record and -1 when
    // it cannot be built.
    static void buildBlur(FxProgram& record, int& blurLocation);
    // The contrast program from the built-in sources, each replaced by its
    // file when that yields text. A program that fails to build is deleted:
    // engaging an unlinked program would draw whatever the driver makes of
    // it. Locations are -1 when absent.
    static void buildContrast(FxProgram& record, int& contrast, int& brightness, int& time,
                              const QString& vertexPath, const QString& fragmentPath);

    static void useProgram(unsigned int program);
    static void setUniform(int location, float value);
    static int uniformLocation(unsigned int program, const char* name);
};
