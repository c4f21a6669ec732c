#pragma once

// A GLSL program with its two shader objects; 0 where absent. The names are
// GLuints, kept as unsigned int so that no GL header comes in before GLEW.
struct FxProgram
{
    unsigned int program = 0;
    unsigned int vertexShader = 0;
    unsigned int fragmentShader = 0;
};
