/*
 * Compiles and links the two small GLSL programs, one that darkens the fed-back picture and one
 * that adjusts contrast and brightness, and wraps the calls that use them. initialize() must
 * succeed with a context current before the build functions do anything; until then they leave
 * their locations at -1 and useProgram() and setUniform() do nothing. A build creates the program,
 * compiles and attaches both shaders, links, and looks up the uniforms. Whatever was created is
 * kept in the caller's record, so deleteProgram() can clean up after a failure at any step.
 */
#include <GL/glew.h>

#include "ShaderBuilder.h"

#include <QFile>

#include <cstdio>
#include <memory>
#include <new>

namespace {

// ftransform() keeps the fixed-function matrices in force, so the projection and modelview set up
// by the drawing code work the same with or without a program.
const char* const kVertexSource = "void main(){\tgl_TexCoord[0] = gl_MultiTexCoord0;\tgl_Position = ftransform();}";
// The same amount is taken from red, green and blue while alpha is kept, so the value is a
// darkening step: 0 leaves the picture as it is and 1 turns it black.
const char* const kBlurFragmentSource =
    "uniform float blur;uniform sampler2D tex;void main(){\tvec4 color = texture2D(tex,gl_TexCoord[0].st);"
    "\tcolor.r = (color.r - blur);\tcolor.g = (color.g - blur);\tcolor.b = (color.b - blur);"
    "\tgl_FragColor = color;}";
// Contrast pivots on mid grey: with contrast 2 and brightness 0, a channel at 0.5 stays there
// while 0.75 becomes 1.0. Brightness is added afterwards and is not scaled.
const char* const kContrastFragmentSource =
    "uniform float contrast;uniform float brightness;uniform sampler2D tex;void main(){"
    "\tvec4 color = texture2D(tex,gl_TexCoord[0].st);"
    "\tcolor.r = ((color.r-0.5)*contrast + 0.5 + brightness);"
    "\tcolor.g = ((color.g-0.5)*contrast + 0.5 + brightness);"
    "\tcolor.b = ((color.b-0.5)*contrast + 0.5 + brightness);"
    "\tgl_FragColor = color;}";

const char* const kBlurVertexName = "Blur FX Veretex Shader";
const char* const kBlurFragmentName = "Blur FX Fragmet Shader";
const char* const kBlurProgramName = "Blur FX Shader";
const char* const kContrastVertexName = "Contrast FX Veretex Shader";
const char* const kContrastFragmentName = "Contrast FX Fragmet Shader";
const char* const kContrastProgramName = "Contrast FX Shader";

// Gate for the GL calls made through the loader's pointers, which are null until the loader has
// filled them in.
bool g_available = false;

void say(const char* format, const char* value)
{
    std::printf(format, value ? value : "");
    std::fflush(stdout);
}

// The reason a compile or link failed, from the object's information log.
void printReason(GLuint object, bool program)
{
    // These log functions are not all among the entry points initialize() insists on, so they are
    // tested here before use.
    const bool canQuery = program ? (glGetProgramiv && glGetProgramInfoLog) : (glGetShaderiv && glGetShaderInfoLog);
    if (!canQuery) {
        say("%s", "unable to query reason\n");
        return;
    }
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 1) {
        say("%s", "unable to obtain reason\n");
        return;
    }
    // One byte more than the reported length leaves room for the terminator written below, even if
    // the driver fills the whole length.
    std::unique_ptr<char[]> log(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (!log) {
        say("%s", "unknown reason\n");
        return;
    }
    GLsizei written = 0;
    if (program)
        glGetProgramInfoLog(object, length, &written, log.get());
    else
        glGetShaderInfoLog(object, length, &written, log.get());
    if (written < 1) {
        say("%s", "no reason provided\n");
        return;
    }
    log[static_cast<size_t>(written < length ? written : length)] = '\0';
    say("%s\n", log.get());
}

} // namespace

const unsigned int ShaderBuilder::VertexShader = GL_VERTEX_SHADER;
const unsigned int ShaderBuilder::FragmentShader = GL_FRAGMENT_SHADER;

bool ShaderBuilder::initialize()
{
    // Cleared first, so that a failed second initialisation does not leave the result of an
    // earlier one standing.
    g_available = false;
    if (glewInit() != GLEW_OK)
        return false;
    if (!glewIsSupported("GL_ARB_vertex_shader") || !glewIsSupported("GL_ARB_fragment_shader") ||
        !glewIsSupported("GL_ARB_shader_objects"))
        return false;
    // The extension names alone do not prove that the pointers were resolved; later code calls
    // these without testing them again.
    g_available = glCreateProgram && glUseProgram && glCreateShader && glShaderSource && glCompileShader &&
                  glGetShaderiv && glAttachShader && glLinkProgram && glGetProgramiv && glGetUniformLocation &&
                  glUniform1f;
    return g_available;
}

bool ShaderBuilder::isAvailable()
{
    return g_available;
}

const char* ShaderBuilder::vertexSource()
{
    return kVertexSource;
}

const char* ShaderBuilder::blurFragmentSource()
{
    return kBlurFragmentSource;
}

const char* ShaderBuilder::contrastFragmentSource()
{
    return kContrastFragmentSource;
}

// The shader name is handed out through the reference before compiling, so the caller's record
// holds it even when compilation fails and deleteProgram() can free it. It is attached to the
// program only after it compiled.
bool ShaderBuilder::compileShader(unsigned int program, unsigned int type, const char* source, const char* name,
                                  unsigned int& shader)
{
    if (!source) {
        say("%s shader source empty\n", name);
        return false;
    }
    // The length is passed explicitly, so the driver does not search for the terminator.
    const GLint length = static_cast<GLint>(qstrlen(source));
    if (length < 1) {
        say("%s shader source length invalid\n", name);
        return false;
    }
    shader = glCreateShader(type);
    if (shader == 0) {
        say("%s shader create failed\n", name);
        return false;
    }
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        glAttachShader(program, shader);
        return true;
    }
    say("%s shader compile failed:\n", name);
    printReason(shader, false);
    return false;
}

bool ShaderBuilder::linkProgram(unsigned int program, const char* name)
{
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    say("%s shader link failed:\n", name);
    printReason(program, true);
    return false;
}

// Shaders are detached before the program goes, because GL only marks an attached shader for
// deletion. Each name is zeroed once deleted, which makes a second call on the same record
// harmless and marks the record as empty for code that tests program != 0.
void ShaderBuilder::deleteProgram(FxProgram& record)
{
    if (!glDetachShader || !glDeleteShader || !glDeleteProgram)
        return;
    if (record.program != 0) {
        if (record.fragmentShader != 0)
            glDetachShader(record.program, record.fragmentShader);
        if (record.vertexShader != 0)
            glDetachShader(record.program, record.vertexShader);
        glDeleteProgram(record.program);
        record.program = 0;
    }
    if (record.fragmentShader != 0) {
        glDeleteShader(record.fragmentShader);
        record.fragmentShader = 0;
    }
    if (record.vertexShader != 0) {
        glDeleteShader(record.vertexShader);
        record.vertexShader = 0;
    }
}

QByteArray ShaderBuilder::readShaderFile(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return QByteArray();
    const QByteArray localPath = path.toLocal8Bit();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        say("unable to open customer shader file: %s\n", localPath.constData());
        say("error: %s\n", file.errorString().toLocal8Bit().constData());
        return QByteArray();
    }
    const qint64 size = file.size();
    // An empty file counts as no replacement; returning its text would hand the compiler a source
    // of length 0 and lose the built-in one.
    if (size == 0) {
        say("ignoring customer shader: %s, file empty\n", localPath.constData());
        return QByteArray();
    }
    QByteArray text = file.read(size);
    if (text.size() < size) {
        say("unable to read customer shader file: %s\n", localPath.constData());
        say("error: %s\n", file.errorString().toLocal8Bit().constData());
        return QByteArray();
    }
    return text;
}

void ShaderBuilder::buildBlur(FxProgram& record, int& blurLocation)
{
    blurLocation = -1;
    if (!g_available)
        return;
    // The && chain stops at the first failing step and leaves the location at -1. The test below
    // therefore covers every failure, including a linked program without an active "blur" uniform.
    record.program = glCreateProgram();
    if (record.program != 0 &&
        compileShader(record.program, VertexShader, kVertexSource, kBlurVertexName, record.vertexShader) &&
        compileShader(record.program, FragmentShader, kBlurFragmentSource, kBlurFragmentName,
                      record.fragmentShader) &&
        linkProgram(record.program, kBlurProgramName))
        blurLocation = glGetUniformLocation(record.program, "blur");
    if (blurLocation < 0)
        deleteProgram(record);
}

void ShaderBuilder::buildContrast(FxProgram& record, int& contrast, int& brightness, int& time,
                                  const QString& vertexPath, const QString& fragmentPath)
{
    contrast = brightness = time = -1;
    if (!g_available)
        return;
    record.program = glCreateProgram();
    if (record.program == 0)
        return;
    const QByteArray vertexFile = readShaderFile(vertexPath);
    const QByteArray fragmentFile = readShaderFile(fragmentPath);
    // A null array selects the built-in source. The two files are judged separately, so an
    // operator may replace just the fragment shader. The arrays must live until compilation, as
    // these pointers refer to their data.
    const char* vertex = vertexFile.isNull() ? kVertexSource : vertexFile.constData();
    const char* fragment = fragmentFile.isNull() ? kContrastFragmentSource : fragmentFile.constData();
    const bool built =
        compileShader(record.program, VertexShader, vertex, kContrastVertexName, record.vertexShader) &&
        compileShader(record.program, FragmentShader, fragment, kContrastFragmentName, record.fragmentShader) &&
        linkProgram(record.program, kContrastProgramName);
    if (!built) {
        deleteProgram(record);
        return;
    }
    // A uniform the linked program does not use yields -1, which setUniform() skips. The built-in
    // source has no "time", so that location is -1 unless a replacement file declares and uses it.
    contrast = glGetUniformLocation(record.program, "contrast");
    brightness = glGetUniformLocation(record.program, "brightness");
    time = glGetUniformLocation(record.program, "time");
}

// Program 0 returns to the fixed-function pipeline.
void ShaderBuilder::useProgram(unsigned int program)
{
    if (g_available)
        glUseProgram(program);
}

void ShaderBuilder::setUniform(int location, float value)
{
    if (g_available && location >= 0)
        glUniform1f(location, value);
}

int ShaderBuilder::uniformLocation(unsigned int program, const char* name)
{
    return g_available && program != 0 ? glGetUniformLocation(program, name) : -1;
}
