/* The visitor's cookie consent. The generated getCookieConsent, setCookieConsent and
   customCookies follow this text in the same file; the bar, the side button and the dialog of
   the page call the functions below. The file runs in the head, before jQuery is loaded: only
   the functions may use it. */

/* Every consent cookie belongs to the whole site and still goes along when a visitor follows a
   link from another site. */
Cookies=Cookies.withAttributes({path:"/",sameSite:"Lax"});

var ckieNoSkip=%ckieNoSkip%;
var ckieSkipMsg=%ckieSkipMsg%;
var ckieDlg=null;

/* Accepting the consent as a whole accepts every service the dialog lists: the bar's button
   says yes to all of them. The dialog saves its switches through the setter itself. */
var ckieSetConsent=setCookieConsent;
setCookieConsent=function(n,b){
	if(n=="cookieconsent"&&b>0)ckieAcceptEach();
	ckieSetConsent(n,b);
	ckieChanged();
};

/* The page's styles of the bar's buttons and of the dialog lie beside this file. */
(function(){
	var s=document.currentScript,all,href,link;
	if(!s){
		all=document.getElementsByTagName("script");
		s=all[all.length-1];
	}
	href=s&&s.src?s.src.replace(/gdpr-ckie[^\/?#]*\.js([?#].*)?$/,"gdpr-ckie.css"):"";
	if(!href||href==s.src)return;
	link=document.createElement("link");
	link.rel="stylesheet";
	link.href=href;
	(document.head||document.getElementsByTagName("head")[0]).appendChild(link);
})();

/* The switches of the dialog, one per service in use: "cksw-" and the service's name. */
function ckieSwitches(){
	var all=document.getElementsByTagName("input"),found=[],i;
	for(i=0;i<all.length;i++)
		if(all[i].id.indexOf("cksw-")==0)found.push(all[i]);
	return found;
}

function ckieAcceptEach(){
	var sw=ckieSwitches(),i;
	for(i=0;i<sw.length;i++){
		sw[i].checked=true;
		ckieSetConsent(sw[i].id.substring(5),1);
	}
}

/* The switches show what the visitor chose last. */
function ckieShowChoices(){
	var sw=ckieSwitches(),i;
	for(i=0;i<sw.length;i++)sw[i].checked=getCookieConsent(sw[i].id.substring(5));
}

/* Players that waited for a service show once it is accepted. */
function ckieChanged(){
	if(typeof ckieVideoRefresh=="function")ckieVideoRefresh();
}

function ckieCloseDlg(){
	var dlg;
	if(typeof jQuery=="undefined"||!jQuery.fn.dialog)return;
	dlg=jQuery("#dlgcookies");
	if(dlg.hasClass("ui-dialog-content"))dlg.dialog("close");
}

/* The dialog's own button: each switch gives or takes back its service, then the consent is
   recorded without saying yes to the services switched off. */
function saveCookies(){
	var sw=ckieSwitches(),i;
	for(i=0;i<sw.length;i++)setCookieConsent(sw[i].id.substring(5),sw[i].checked?1:0);
	ckieSetConsent("cookieconsent",1);
	ckieChanged();
}

/* The link that goes on without accepting cookies, below the dialog's switches. */
function addSkipCkieLink(){
	var pane,link;
	if(ckieNoSkip<0||typeof jQuery=="undefined")return;
	pane=jQuery("#dlgcookies").closest(".ui-dialog").find(".ui-dialog-buttonpane");
	if(!pane.length||pane.find(".ckie-skip").length)return;
	link=document.createElement("a");
	link.href="#";
	link.className="ckie-skip";
	link.appendChild(document.createTextNode(ckieSkipMsg));
	link.onclick=function(){
		return ignoreCookies();
	};
	pane.prepend(link);
}

/* The bar's customise button and the side button. The side button is a link to "#": the page
   must not jump to its top. */
function openDlgCookies(){
	var ev=window.event,dlg;
	if(ev&&ev.preventDefault)ev.preventDefault();
	if(typeof jQuery=="undefined"||!jQuery.fn.dialog)return false;
	dlg=jQuery("#dlgcookies");
	if(!dlg.length)return false;
	if(!dlg.hasClass("ui-dialog-content"))customCookies(true);
	ckieShowChoices();
	dlg.dialog("open");
	return false;
}

/* Going on without accepting cookies refuses every service and records that the visitor
   answered, for as long as a consent would last, so that neither the bar nor the dialog asks
   again. The bar leaves first: with it gone, recording the answer does not load the page anew
   for services that stay off. Returns false, so that the link clicked goes nowhere. */
function ignoreCookies(){
	var bar=document.getElementById("cookieconsent"),sw=ckieSwitches(),i;
	if(bar)bar.parentNode.removeChild(bar);
	for(i=0;i<sw.length;i++)sw[i].checked=false;
	ckieSetConsent("cookieconsent",0);
	ckieSetConsent("cookieconsent",1);
	ckieCloseDlg();
	ckieChanged();
	return false;
}
