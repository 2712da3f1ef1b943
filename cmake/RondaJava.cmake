# The JDK of the JNI build: the one whose javac is on the PATH (Debian's alternatives), unless
# JAVA_HOME names another. Gives jni.h, libjvm (for the tests' VM) and javac.
if(NOT DEFINED ENV{JAVA_HOME})
  find_program(RONDA_JAVAC javac REQUIRED)
  file(REAL_PATH ${RONDA_JAVAC} ronda_javac_real)
  get_filename_component(ronda_jdk_bin ${ronda_javac_real} DIRECTORY)
  get_filename_component(ronda_jdk ${ronda_jdk_bin} DIRECTORY)
  set(ENV{JAVA_HOME} ${ronda_jdk})
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
find_package(Java 17 REQUIRED COMPONENTS Development)
include(UseJava)
