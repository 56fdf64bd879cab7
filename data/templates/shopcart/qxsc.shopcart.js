// The shop's qxsc.shopcart script.
