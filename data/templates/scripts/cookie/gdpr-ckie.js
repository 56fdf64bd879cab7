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
   says yes to all of them, and to the outside content that the dialog does not list ("ckieall").
   The dialog saves its switches through the setter itself. */
var ckieSetConsent=setCookieConsent;
setCookieConsent=function(n,b){
	if(n=="cookieconsent"&&b>0){
		ckieAcceptEach();
		ckieSetConsent("ckieall",1);
	}
	ckieSetConsent(n,b);
	ckieChanged();
};

/* The plain bar's button: the visitor accepts everything. */
function ckieAcceptAll(){
	ckieSetConsent("ckieall",1);
	ckieChanged();
}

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

/* Content of outside services waits for the visitor's consent: nothing of it reaches a service
   before the visitor agrees. A frame keeps its address in "data-ckie-src"; a script is a data
   block that keeps its address in "data-ckie-src" or its code as its text; "data-ckie" names the
   consent it waits for: a service of the dialog, or "ckieall" for the content the dialog does
   not list. Code that needs a service runs through ckieWhen. */
var ckieWaiting=[];

function ckieWhen(n,f){
	if(getCookieConsent(n))f();
	else ckieWaiting.push({n:n,f:f});
}

function ckieLoad(el){
	var src=el.getAttribute("data-ckie-src"),s;
	el.removeAttribute("data-ckie");
	if(el.tagName.toLowerCase()!="script"){
		el.removeAttribute("data-ckie-src");
		el.setAttribute("src",src||"");
		/* An animation player takes a new file through its own call. */
		if(/lottie-player$/i.test(el.tagName)&&typeof el.load=="function")el.load(src);
		return;
	}
	s=document.createElement("script");
	if(src){
		s.async=true;
		s.src=src;
	}else s.text=el.text;
	el.parentNode.insertBefore(s,el.nextSibling);
}

/* Loads the script at src once and then runs f; at once when it is there already. */
var ckieScripts={};
function ckieScript(src,f){
	var e=ckieScripts[src],s;
	if(e&&e.done){
		f();
		return;
	}
	if(!e){
		e=ckieScripts[src]={done:false,then:[]};
		s=document.createElement("script");
		s.onload=function(){
			var then=e.then,i;
			e.done=true;
			e.then=[];
			for(i=0;i<then.length;i++)then[i]();
		};
		s.src=src;
		(document.head||document.getElementsByTagName("head")[0]).appendChild(s);
	}
	e.then.push(f);
}

/* Loads what waits for a consent given since. The notices of the video players come first: a
   player they still hold is left to them. */
function ckieRelease(){
	var all=document.querySelectorAll("[data-ckie]"),kept=[],i;
	for(i=0;i<all.length;i++)
		if(all[i].parentNode&&getCookieConsent(all[i].getAttribute("data-ckie")))ckieLoad(all[i]);
	all=ckieWaiting;
	ckieWaiting=[];
	for(i=0;i<all.length;i++){
		if(getCookieConsent(all[i].n))all[i].f();
		else kept.push(all[i]);
	}
	ckieWaiting=ckieWaiting.concat(kept);
}

/* What waits and was allowed on an earlier visit loads as soon as the page is there. */
if(document.readyState=="loading")document.addEventListener("DOMContentLoaded",function(){
	ckieRelease();
});
else setTimeout(ckieRelease,0);

/* Players that waited for a service show once it is accepted, and the rest of what waited for it
   loads. */
function ckieChanged(){
	if(typeof ckieVideoRefresh=="function")ckieVideoRefresh();
	ckieRelease();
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
	var sw=ckieSwitches(),all=true,i;
	for(i=0;i<sw.length;i++){
		setCookieConsent(sw[i].id.substring(5),sw[i].checked?1:0);
		all=all&&sw[i].checked;
	}
	/* Every switch on says yes to the outside content the dialog does not list too. */
	ckieSetConsent("ckieall",all?1:0);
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
	ckieSetConsent("ckieall",0);
	ckieSetConsent("cookieconsent",0);
	ckieSetConsent("cookieconsent",1);
	ckieCloseDlg();
	ckieChanged();
	return false;
}
