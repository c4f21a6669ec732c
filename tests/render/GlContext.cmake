luma_add_test(NAME render_gl_context_test GL
  SOURCES GlContextTest.cpp
  LIBS Qt5::Widgets Qt5::OpenGL OpenGL::GL)
