// The shop's qxsc.common script.
